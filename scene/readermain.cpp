// kalkora-scene-reader [--text] FILE: reads one scene file (or, with --text,
// the scene text on standard input as if FILE held it) with Coin and writes
// what the scene view draws to standard output (see meshwire.h). Scene files
// come from anywhere, and Coin was not written for hostile input: whatever a
// file does to this process, the program that shows the scene lives on.

#include "meshwire.h"
#include "readerprotocol.h"
#include "scenereader.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include <unistd.h>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#endif

namespace {

#ifdef Q_OS_LINUX

// For the scene at most 2 GiB of address space, or a quarter of the memory
// where that is less; on top of it room for the reading thread's large
// stack and the libraries, which take address space but hardly memory.
rlim_t addressSpaceAllowed()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const rlim_t most = rlim_t(2) << 30;
    const rlim_t forScene = pages <= 0 || pageSize <= 0 ? most : std::min(most, rlim_t(pages) * rlim_t(pageSize) / 4);
    return forScene + (rlim_t(768) << 20);
}

void limitResources()
{
#ifndef __SANITIZE_ADDRESS__ // AddressSanitizer reserves terabytes of address space up front
    const rlimit memory{addressSpaceAllowed(), addressSpaceAllowed()};
    setrlimit(RLIMIT_AS, &memory);
#endif
    const rlimit time{rlim_t(scene::reader::secondsAllowed), rlim_t(scene::reader::secondsAllowed + 1)};
    setrlimit(RLIMIT_CPU, &time);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none); // a crash leaves no core file behind
    // Its answer may go to a file (by hand, to look at it), never a larger one.
    const rlimit answer{rlim_t(scene::reader::largestAnswer), rlim_t(scene::reader::largestAnswer)};
    setrlimit(RLIMIT_FSIZE, &answer);
}

#if defined(__x86_64__)
#define NATIVE_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define NATIVE_ARCH AUDIT_ARCH_AARCH64
#endif

// No network: creating a socket fails from here on, for this process and
// anything it might start. Calls of another architecture's ABI fail too.
void forbidNetwork()
{
#ifdef NATIVE_ARCH
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, NATIVE_ARCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__x86_64__)
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1), // the x32 ABI
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 0, 1), // its own sockets
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
#endif
}

#endif // Q_OS_LINUX

void outOfTime(int) { _exit(scene::reader::OutOfTime); }

void outOfMemory()
{
    _exit(scene::reader::OutOfMemory);
}

bool writeAll(const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, at, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= written;
    }
    return true;
}

// Standard input up to one byte more than a scene may have.
QByteArray readInput()
{
    QByteArray bytes;
    char chunk[65536];
    while (bytes.size() <= scene::largestSceneFile) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(chunk, qsizetype(got));
    }
    return bytes;
}

scene::SceneReading readText(const QString &path)
{
    const QByteArray text = readInput();
    if (text.size() > scene::largestSceneFile)
        return {nullptr,
                QStringLiteral("Die Szene konnte nicht gelesen werden: Der Text ist größer als %1 MB.")
                    .arg(scene::largestSceneFile >> 20),
                {}, {}};
    return scene::readSceneText(text, QFileInfo(path).absolutePath());
}

} // namespace

int main(int argc, char **argv)
{
#ifdef Q_OS_LINUX
    prctl(PR_SET_PDEATHSIG, SIGKILL); // the program went away: so does its reader
    limitResources();
    forbidNetwork();
    std::signal(SIGXCPU, outOfTime);
#endif
    std::set_new_handler(outOfMemory);
    const bool text = argc == 3 && std::strcmp(argv[1], scene::reader::textOption) == 0;
    if (argc != 2 && !text) {
        std::fputs("usage: kalkora-scene-reader [--text] FILE\n", stderr);
        return scene::reader::Usage;
    }
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[argc - 1]);
    const scene::SceneReading reading = text ? readText(path) : scene::readSceneFile(path);
    return writeAll(scene::encodeReading(reading)) ? 0 : 1;
}
