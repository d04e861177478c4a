#include "documentwatcher.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace browser {

DocumentWatcher::DocumentWatcher(QObject *parent) : QObject(parent)
{
    // A program writing a file raises a burst of events; the file is looked
    // at once it has settled.
    m_settle.setSingleShot(true);
    m_settle.setInterval(50);
    connect(&m_settle, &QTimer::timeout, this, &DocumentWatcher::check);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
}

void DocumentWatcher::watch(const QString &path)
{
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    m_path = path;
    followPaths();
    acknowledge();
}

void DocumentWatcher::acknowledge()
{
    m_known = stampNow();
    m_reported = m_known;
}

bool DocumentWatcher::changedSinceKnown() const
{
    return !m_path.isEmpty() && !(stampNow() == m_known);
}

DocumentWatcher::Stamp DocumentWatcher::stampNow() const
{
    Stamp stamp;
    if (m_path.isEmpty())
        return stamp;
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(m_path).constData(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.changedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
#else
    const QFileInfo info(m_path);
    stamp.exists = info.exists();
    stamp.size = info.size();
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}

// The file's own watch ends when it is replaced or deleted; it is taken up
// again whenever a file of that name is there.
void DocumentWatcher::followPaths()
{
    if (m_path.isEmpty())
        return;
    const QFileInfo info(m_path);
    const QString folder = info.absolutePath();
    if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
    if (!m_watcher.files().contains(m_path) && info.exists())
        m_watcher.addPath(m_path);
}

void DocumentWatcher::check()
{
    followPaths();
    const Stamp now = stampNow();
    if (now == m_reported)
        return;
    m_reported = now;
    if (now == m_known)
        return;
    if (now.exists)
        Q_EMIT changed();
    else
        Q_EMIT removed();
}

} // namespace browser
