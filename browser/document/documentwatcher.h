#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace browser {

// Notices when the document file changes on disk by another hand. The
// state of the file after blickel's own reading or writing counts as known
// (acknowledge()); only a state other than that is reported, and each such
// state once. The folder is watched too, so a file replaced by renaming
// (as careful programs, blickel among them, save) is followed.
class DocumentWatcher final : public QObject {
    Q_OBJECT
public:
    explicit DocumentWatcher(QObject *parent = nullptr);

    // Watches this file from now on; its present state counts as known.
    void watch(const QString &path);
    const QString &path() const { return m_path; }

    // The file as it is now counts as known (after our own read or write).
    void acknowledge();

    // Whether the file now differs from the state last known.
    bool changedSinceKnown() const;

Q_SIGNALS:
    // The file exists in a state other than the known one.
    void changed();
    // The file is gone (deleted or renamed away).
    void removed();

private:
    // What tells one state of a file from another.
    struct Stamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    Stamp stampNow() const;
    void followPaths();
    void check();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_path;
    Stamp m_known;
    Stamp m_reported;
};

} // namespace browser
