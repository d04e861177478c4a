#pragma once

#include "searchindex.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace viewer {

// The full-text index on a thread of its own: it is built there, so the
// window never waits for it, and searches run there one after another. A
// search asked for while the index is being built is answered from the
// pages stored so far (the answer marked incomplete), and again once it is
// built; of several searches waiting, only the newest runs.
class BackgroundSearch final : public QObject {
    Q_OBJECT
public:
    explicit BackgroundSearch(QObject *parent = nullptr);
    ~BackgroundSearch() override;

    // Starts reading the pages of the folder (a local path) into the index,
    // which is kept in the user's cache folder between starts.
    void buildIndex(const QString &folderPath);
    bool isReady() const { return m_ready; }
    // What building brought: the pages read, the problems met; and why there
    // is no index at all (empty when there is one).
    const IndexReport &report() const { return m_report; }
    QString error() const { return m_error; }

    // The index of a page folder between starts: in the user's cache folder
    // ($XDG_CACHE_HOME/kalkora), named after the folder's path. Empty when
    // there is no such place to write.
    static QString cacheFileFor(const QString &folderPath);

    // Asks for a search; the answer comes as answered().
    void search(const QString &text, int limit = 200);

Q_SIGNALS:
    void indexReady();
    void answered(const QString &text, const viewer::SearchAnswer &answer);

private:
    void finishBuilding(const IndexReport &report, const QString &error);
    void answerMeanwhile(); // on m_thread, while building

    struct Waiting {
        int ticket = 0;
        QString text;
        int limit = 0;
    };

    QThread m_thread;
    QObject *m_worker = nullptr;            // lives on m_thread
    std::unique_ptr<SearchIndex> m_index;   // made, used and dropped on m_thread
    std::atomic<int> m_newestSearch{0};
    std::atomic<bool> m_stopping{false};
    std::mutex m_waitingMutex;
    std::optional<Waiting> m_waiting; // the newest search asked for while building
    bool m_ready = false;
    IndexReport m_report;
    QString m_error;
};

} // namespace viewer
