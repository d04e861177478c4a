#pragma once

// A scene reader that fails as a hostile scene could make the real one fail
// (a crash, a hang, no memory left), for tests of what the programs do then.

#include <QByteArray>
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

// Whether a process whose command line holds `part` runs (or lingers
// unreaped) on this machine.
inline bool anyProcessRuns(const QByteArray &part)
{
    const QStringList ids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &id : ids) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(id));
        if (!commandLine.open(QIODevice::ReadOnly))
            continue;
        QByteArray text = commandLine.readAll();
        text.replace('\0', ' ');
        if (text.contains(part))
            return true;
    }
    return false;
}

} // namespace scenetesting
