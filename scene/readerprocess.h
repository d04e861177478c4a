#pragma once

#include "readerprotocol.h"
#include "scenereading.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>

class QProcess;

namespace scene {

// Reads scene files with the scene reader program, one at a time, so that
// no scene file can crash, hang or swell the program that shows it. A
// crash, a limit reached or a reading that takes too long becomes a German
// reason. Asking for another reading, cancel() and the destructor end a
// running reader at once; its answer is dropped. The answer is taken as it
// comes and decoded on a thread of its own, so that a large scene keeps the
// window from keys for no more than a moment.
class ReaderProcess final : public QObject {
    Q_OBJECT
public:
    // A reader still running after secondsAllowed is ended.
    explicit ReaderProcess(QObject *parent = nullptr, int secondsAllowed = reader::secondsAllowed);
    ~ReaderProcess() override;

    void read(const QString &path);
    // Reads the scene text as if the file at path held it (what it names
    // resolves against that file's folder); the file is not read. The text
    // reaches the reader through a pipe, never a file or an argument.
    void readText(const QByteArray &text, const QString &path);
    void cancel();
    bool isReading() const { return m_process != nullptr || m_decoding; }

    // The reader beside the code that shows scenes (the scene module), or in
    // the folder KALKORA_SCENE_MODULE_DIR names where that is set (tests).
    static QString program();

Q_SIGNALS:
    // On the thread of this object, once per read() that was not cancelled.
    void finished(const scene::SceneReading &reading);

private:
    void start(const QStringList &arguments, const QByteArray *text);
    void decode(QByteArray answer);
    void end(const SceneReading &reading);
    void takeExit(int exitCode, bool crashed);
    void stop(QProcess *process);

    QProcess *m_process = nullptr;
    QByteArray m_answer;         // what the reader has said so far
    quint64 m_reading = 0;       // counts the readings asked for, and cancel()
    bool m_decoding = false;     // the answer of reading m_reading is being decoded
    QList<QPointer<QThread>> m_decoders; // the decodings' threads, until they are gone
    int m_secondsAllowed;
    QTimer m_deadline;
};

} // namespace scene
