#include "readerprocess.h"

#include "meshwire.h"
#include "readerprotocol.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <utility>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace scene {
namespace {

QString notRead(const QString &reason)
{
    return QStringLiteral("Die Szene konnte nicht gelesen werden: ") + reason;
}

// The folder of the library or program this code was linked into.
QString ownFolder()
{
#ifdef Q_OS_UNIX
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&ownFolder), &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
#endif
    return QString();
}

QString outOfTime(int seconds)
{
    return notRead(QStringLiteral("das Lesen wurde nach %1 s abgebrochen.").arg(seconds));
}

} // namespace

ReaderProcess::ReaderProcess(QObject *parent, int secondsAllowed) : QObject(parent), m_secondsAllowed(secondsAllowed)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(secondsAllowed * 1000);
    connect(&m_deadline, &QTimer::timeout, this, [this] { end({nullptr, outOfTime(m_secondsAllowed), {}, {}}); });
}

// A decoding still running ends within milliseconds; what it reports back
// is dropped with this object.
ReaderProcess::~ReaderProcess()
{
    cancel();
    for (const QPointer<QThread> &decoder : std::as_const(m_decoders))
        if (decoder)
            decoder->wait();
}

QString ReaderProcess::program()
{
    const QByteArray folder = qgetenv("KALKORA_SCENE_MODULE_DIR");
    const QString dir = folder.isEmpty() ? ownFolder() : QFile::decodeName(folder);
    return QDir(dir).filePath(QString::fromLatin1(reader::programName));
}

void ReaderProcess::read(const QString &path) { start({path}, nullptr); }

void ReaderProcess::readText(const QByteArray &text, const QString &path)
{
    start({QString::fromLatin1(reader::textOption), path}, &text);
}

// The reader is started by its path with an argument list, never through a
// shell; the text, if any, is written to its standard input.
void ReaderProcess::start(const QStringList &arguments, const QByteArray *text)
{
    cancel();
    m_process = new QProcess(this);
    m_process->setProgram(program());
    m_process->setArguments(arguments);
    if (!text)
        m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    QProcess *process = m_process;
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        if (process == m_process)
            takeExit(exitCode, status == QProcess::CrashExit);
    });
    // A reader that says more than any scene can hold is not listened to further.
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        if (process != m_process)
            return;
        m_answer += process->readAllStandardOutput();
        if (m_answer.size() > reader::largestAnswer)
            end({nullptr, notRead(QStringLiteral("der Leser hat mehr Daten geliefert, als eine Szene haben kann.")), {}, {}});
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (process == m_process && error == QProcess::FailedToStart)
            end({nullptr,
                 notRead(QStringLiteral("der Leser „%1“ ließ sich nicht starten (%2).")
                             .arg(QDir::toNativeSeparators(process->program()), process->errorString())),
                 {}, {}});
    });
    m_deadline.start();
    m_process->start(text ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    if (text) {
        // The reader takes no more than a scene may have; a byte more tells it the text is too long.
        m_process->write(text->left(reader::largestScene + 1));
        m_process->closeWriteChannel();
    }
}

void ReaderProcess::cancel()
{
    ++m_reading;
    m_decoding = false;
    m_answer.clear();
    m_deadline.stop();
    stop(std::exchange(m_process, nullptr));
}

// Killed, a reader is gone at once: the wait is the system's bookkeeping.
void ReaderProcess::stop(QProcess *process)
{
    if (!process)
        return;
    // Must precede the wait, which can emit finished() from inside waitForFinished().
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(1000);
    }
    // Deferred, since stop() may be running inside a signal of this very process.
    process->deleteLater();
}

void ReaderProcess::takeExit(int exitCode, bool crashed)
{
    if (crashed) {
        end({nullptr, notRead(QStringLiteral("der Leser ist dabei abgestürzt.")), {}, {}});
        return;
    }
    switch (exitCode) {
    case 0:
        decode(std::exchange(m_answer, {}) + m_process->readAllStandardOutput());
        return;
    case reader::OutOfTime:
        end({nullptr, outOfTime(reader::secondsAllowed), {}, {}});
        return;
    case reader::OutOfMemory:
        end({nullptr, notRead(QStringLiteral("die Szene braucht mehr Speicher, als der Leser haben darf.")), {}, {}});
        return;
    default:
        end({nullptr, notRead(QStringLiteral("der Leser hat mit dem Status %1 aufgehört.").arg(exitCode)), {}, {}});
        return;
    }
}

// The reader has ended; its answer is decoded on another thread, and told
// here unless another reading (or cancel()) came first.
void ReaderProcess::decode(QByteArray answer)
{
    m_deadline.stop();
    stop(std::exchange(m_process, nullptr));
    m_decoding = true;
    const quint64 reading = m_reading;
    QThread *thread = QThread::create([this, reading, answer = std::move(answer)] {
        SceneReading decoded = decodeReading(answer);
        QMetaObject::invokeMethod(
            this,
            [this, reading, decoded = std::move(decoded)] {
                if (reading == m_reading && m_decoding)
                    end(decoded);
            },
            Qt::QueuedConnection);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_decoders.removeAll(nullptr);
    m_decoders.append(thread);
    thread->start();
}

void ReaderProcess::end(const SceneReading &reading)
{
    m_deadline.stop();
    m_decoding = false;
    m_answer.clear();
    stop(std::exchange(m_process, nullptr));
    Q_EMIT finished(reading);
}

} // namespace scene
