#include "documentfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace browser {

namespace {

bool fail(FileProblem *problem, FileProblem what)
{
    if (problem)
        *problem = what;
    return false;
}

#ifdef Q_OS_UNIX

FileProblem problemOfErrno(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return FileProblem::AccessDenied;
    case ENOENT:
    case ENOTDIR:
        return FileProblem::Missing;
    case EISDIR:
    case ELOOP:
    case ENXIO:  // a socket, or a device without its driver
    case ENODEV:
        return FileProblem::NotRegular;
    case ENOSPC:
    case EDQUOT:
        return FileProblem::DiskFull;
    case EROFS:
        return FileProblem::ReadOnlyDisk;
    case EFBIG:
        return FileProblem::TooLarge;
    default:
        return FileProblem::Other;
    }
}

bool failWithErrno(FileProblem *problem)
{
    return fail(problem, problemOfErrno(errno));
}

// Opening a FIFO for reading waits for a writer, so the file is opened
// without waiting and checked on the open handle itself: a file swapped for
// a FIFO between a check by name and the open cannot block us either.
std::optional<QByteArray> readRegularFile(const QByteArray &path, FileProblem *problem)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failWithErrno(problem);
        return std::nullopt;
    }
    struct stat status {};
    QFile file;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        fail(problem, FileProblem::NotRegular);
        return std::nullopt;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(problem, FileProblem::Other);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        fail(problem, FileProblem::Other);
        return std::nullopt;
    }
    return bytes;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray baseNameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// A new file beside `target` under a name of its own, opened for writing;
// it never follows a link and never opens anything that was there before.
int createTemporaryBeside(const QByteArray &target, QByteArray *temporaryPath)
{
    const QByteArray folder = folderOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = folder + "/." + baseNameOf(target) + '.'
            + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            *temporaryPath = name;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Writes `bytes` into a new file and renames it to `target`, replacing the
// name's entry (never a link's target). `old` is the file replaced, if any,
// whose permissions and owner the new file takes.
bool replaceAtomically(const QByteArray &target, const QByteArray &bytes, const struct stat *old,
                       FileProblem *problem)
{
    QByteArray temporary;
    const int fd = createTemporaryBeside(target, &temporary);
    if (fd < 0)
        return failWithErrno(problem);
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (ok && old) {
        // Best effort: keep who may read the file; a failure here loses no data.
        [[maybe_unused]] const int owned = ::fchown(fd, old->st_uid, old->st_gid);
        ok = ::fchmod(fd, old->st_mode & 07777) == 0;
    }
    const int error = errno;
    if (::close(fd) != 0 && ok)
        ok = false;
    if (ok && ::rename(temporary.constData(), target.constData()) == 0)
        return true;
    const int failure = ok ? errno : error;
    ::unlink(temporary.constData());
    return fail(problem, problemOfErrno(failure));
}

#endif

} // namespace

#ifdef Q_OS_UNIX

std::optional<QByteArray> readDocumentBytes(const QByteArray &nativePath, FileProblem *problem)
{
    if (nativePath.isEmpty()) {
        fail(problem, FileProblem::NoName);
        return std::nullopt;
    }
    return readRegularFile(nativePath, problem);
}

bool writeDocumentBytes(const QByteArray &nativePath, const QByteArray &bytes, FileProblem *problem)
{
    if (nativePath.isEmpty())
        return fail(problem, FileProblem::NoName);
    struct stat status {};
    if (::stat(nativePath.constData(), &status) != 0) {
        if (errno != ENOENT)
            return failWithErrno(problem);
        // A new file; but a link that leads nowhere would create a file
        // somewhere else than the name says.
        if (::lstat(nativePath.constData(), &status) == 0)
            return fail(problem, FileProblem::NotRegular);
        return replaceAtomically(nativePath, bytes, nullptr, problem);
    }
    if (!S_ISREG(status.st_mode))
        return fail(problem, FileProblem::NotRegular);
    // Written in the link's target's folder, so the link stays a link.
    char resolved[PATH_MAX];
    if (!::realpath(nativePath.constData(), resolved))
        return failWithErrno(problem);
    return replaceAtomically(QByteArray(resolved), bytes, &status, problem);
}

bool writeProgramFile(const QString &path, const QByteArray &bytes, FileProblem *problem)
{
    const QByteArray nativePath = QFile::encodeName(path);
    if (nativePath.isEmpty())
        return fail(problem, FileProblem::NoName);
    struct stat status {};
    if (::lstat(nativePath.constData(), &status) != 0) {
        if (errno != ENOENT)
            return failWithErrno(problem);
        return replaceAtomically(nativePath, bytes, nullptr, problem);
    }
    if (!S_ISREG(status.st_mode))
        return fail(problem, FileProblem::NotRegular);
    return replaceAtomically(nativePath, bytes, &status, problem);
}

#else

std::optional<QByteArray> readDocumentBytes(const QByteArray &nativePath, FileProblem *problem)
{
    const QString path = QFile::decodeName(nativePath);
    if (path.isEmpty()) {
        fail(problem, FileProblem::NoName);
        return std::nullopt;
    }
    if (!QFileInfo(path).isFile()) {
        fail(problem, QFileInfo::exists(path) ? FileProblem::NotRegular : FileProblem::Missing);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(problem, FileProblem::AccessDenied);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        fail(problem, FileProblem::Other);
        return std::nullopt;
    }
    return bytes;
}

bool writeDocumentBytes(const QByteArray &nativePath, const QByteArray &bytes, FileProblem *problem)
{
    const QString path = QFile::decodeName(nativePath);
    if (path.isEmpty())
        return fail(problem, FileProblem::NoName);
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
        return fail(problem, FileProblem::NotRegular);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(problem, FileProblem::AccessDenied);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return fail(problem, FileProblem::Other);
    }
    return file.commit() || fail(problem, FileProblem::Other);
}

bool writeProgramFile(const QString &path, const QByteArray &bytes, FileProblem *problem)
{
    if (QFileInfo(path).isSymLink())
        return fail(problem, FileProblem::NotRegular);
    return writeDocumentBytes(QFile::encodeName(path), bytes, problem);
}

#endif

std::optional<QByteArray> readDocumentBytes(const QString &path, FileProblem *problem)
{
    return readDocumentBytes(QFile::encodeName(path), problem);
}

bool writeDocumentBytes(const QString &path, const QByteArray &bytes, FileProblem *problem)
{
    return writeDocumentBytes(QFile::encodeName(path), bytes, problem);
}

} // namespace browser
