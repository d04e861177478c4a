#include "backgroundsearch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace viewer {

QString BackgroundSearch::cacheFileFor(const QString &folderPath)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        return {};
    const QDir cache(base + QStringLiteral("/kalkora"));
    if (!cache.mkpath(QStringLiteral(".")))
        return {};
    const QByteArray key = QCryptographicHash::hash(QFileInfo(folderPath).absoluteFilePath().toUtf8(),
                                                    QCryptographicHash::Sha1)
                               .toHex()
                               .left(20);
    return cache.filePath(QStringLiteral("suche-%1.sqlite").arg(QString::fromLatin1(key)));
}

BackgroundSearch::BackgroundSearch(QObject *parent)
    : QObject(parent)
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("Suchindex"));
    m_worker->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
}

BackgroundSearch::~BackgroundSearch()
{
    // The index goes on its own thread, after the work under way there; a
    // build under way stops at the next page.
    m_stopping = true;
    QMetaObject::invokeMethod(m_worker, [this] { m_index.reset(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void BackgroundSearch::buildIndex(const QString &folderPath)
{
    m_ready = false;
    QMetaObject::invokeMethod(
        m_worker,
        [this, folderPath] {
            m_index = std::make_unique<SearchIndex>(cacheFileFor(folderPath));
            const IndexReport report = m_index->addFolder(folderPath, &m_stopping, [this] { answerMeanwhile(); });
            const QString error = m_index->error();
            QMetaObject::invokeMethod(
                this, [this, report, error] { finishBuilding(report, error); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void BackgroundSearch::finishBuilding(const IndexReport &report, const QString &error)
{
    m_report = report;
    m_error = error;
    m_ready = true;
    Q_EMIT indexReady();
}

void BackgroundSearch::answerMeanwhile()
{
    std::optional<Waiting> waiting;
    {
        const std::lock_guard lock(m_waitingMutex);
        waiting.swap(m_waiting);
    }
    if (!waiting || waiting->ticket != m_newestSearch)
        return;
    SearchAnswer answer = m_index->answer(waiting->text, waiting->limit);
    answer.incomplete = true;
    QMetaObject::invokeMethod(
        this,
        [this, ticket = waiting->ticket, text = waiting->text, answer] {
            if (ticket == m_newestSearch && !m_ready)
                Q_EMIT answered(text, answer);
        },
        Qt::QueuedConnection);
}

void BackgroundSearch::search(const QString &text, int limit)
{
    const int ticket = ++m_newestSearch;
    if (!m_ready) {
        const std::lock_guard lock(m_waitingMutex);
        m_waiting = Waiting{ticket, text, limit};
    }
    QMetaObject::invokeMethod(
        m_worker,
        [this, ticket, text, limit] {
            if (ticket != m_newestSearch || m_stopping || !m_index)
                return; // a newer search has been asked for
            const SearchAnswer answer = m_index->answer(text, limit);
            QMetaObject::invokeMethod(
                this,
                [this, ticket, text, answer] {
                    if (ticket == m_newestSearch)
                        Q_EMIT answered(text, answer);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

} // namespace viewer
