#pragma once

// A scene reader that fails as a hostile scene could make the real one fail
// (a crash, a hang, no memory left), for tests of what the programs do then.

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace scenetesting {

// While it lives, programs and the scene view find the module and its reader
// in a folder of its own: the real module (when real names its folder) and
// a reader that is this shell script.
class FailingReader final {
public:
    explicit FailingReader(const QByteArray &script) : m_old(qgetenv("KALKORA_SCENE_MODULE_DIR"))
    {
        const QString real = QFile::decodeName(m_old);
        if (!real.isEmpty())
            QFile::link(real + QStringLiteral("/kalkora-scene.so"), m_folder.filePath(QStringLiteral("kalkora-scene.so")));
        QFile reader(m_folder.filePath(QStringLiteral("kalkora-scene-reader")));
        m_ready = reader.open(QIODevice::WriteOnly) && reader.write("#!/bin/sh\n" + script + "\n") > 0;
        reader.close();
        m_ready = m_ready && reader.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        qputenv("KALKORA_SCENE_MODULE_DIR", QFile::encodeName(m_folder.path()));
    }
    ~FailingReader() { qputenv("KALKORA_SCENE_MODULE_DIR", m_old); }
    FailingReader(const FailingReader &) = delete;
    FailingReader &operator=(const FailingReader &) = delete;

    bool isReady() const { return m_ready; }

private:
    QByteArray m_old;
    QTemporaryDir m_folder;
    bool m_ready = false;
};

// Whether a process of this test's (started by it, or by one of those)
// whose command line holds `part` runs. Processes of others on the same
// machine, another test suite's say, do not count.
inline bool ownProcessRuns(const QByteArray &part)
{
    // Each process's parent, from the field after the command's name,
    // which stands in parentheses and may hold any character.
    QHash<qint64, qint64> parents;
    QList<qint64> holding;
    const QStringList ids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &id : ids) {
        bool number = false;
        const qint64 pid = id.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parents.insert(pid, fields[1].toLongLong());
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(id));
        if (!commandLine.open(QIODevice::ReadOnly))
            continue;
        QByteArray text = commandLine.readAll();
        text.replace('\0', ' ');
        if (text.contains(part))
            holding << pid;
    }
    const qint64 self = QCoreApplication::applicationPid();
    for (qint64 pid : std::as_const(holding)) {
        for (int depth = 0; depth < 64 && pid > 1; ++depth) {
            pid = parents.value(pid, 0);
            if (pid == self)
                return true;
        }
    }
    return false;
}

} // namespace scenetesting
