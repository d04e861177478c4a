#pragma once

// What a printing test needs of the local print server: scripts/start-print-
// server sets up a PDF printer as the default destination; its PDFs land in
// $KALKORA_PRINT_OUT (or ~/PDF). When it fails, scripts/test passes its
// reason on in $KALKORA_NO_PRINT_SERVER and the test is skipped.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace printtesting {

// Why printing cannot be tested here, or an empty text when it can.
inline QString whyNoPrinting()
{
    // scripts/test could not set the PDF printer up and says why.
    if (const QString reason = qEnvironmentVariable("KALKORA_NO_PRINT_SERVER"); !reason.isEmpty())
        return reason;
    if (QPrinterInfo::defaultPrinter().isNull())
        return QStringLiteral("no default printer: the print server is not running here (scripts/start-print-server)");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return QStringLiteral("pdftotext is not installed (poppler-utils)");
    return QString();
}

inline QString outputFolder()
{
    return qEnvironmentVariable("KALKORA_PRINT_OUT", QDir::homePath() + QStringLiteral("/PDF"));
}

inline QSet<QString> pdfsIn(const QString &dir)
{
    QSet<QString> files;
    QDirIterator it(dir, {QStringLiteral("*.pdf")}, QDir::Files);
    while (it.hasNext())
        files.insert(it.next());
    return files;
}

// The number of pages of a PDF, as pdfinfo counts them; 0 when unreadable.
inline int pageCount(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : 0;
}

inline QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What can go wrong between a program and the printer, brought about for
// the tools the print job starts (lpstat, lp) while an object of this lives.
// The program's own link to the print server (Qt's printer list) was made
// at its start and stays as it was.
enum class PrintTrouble {
    ServerSilent,     // CUPS_SERVER names a socket where nothing listens
    NoDefaultPrinter, // the user's own default names a printer that is gone
    NoPrintPrograms,  // lp and lpstat are not on the PATH
};

class PrintTroubleMaker {
public:
    explicit PrintTroubleMaker(PrintTrouble trouble)
    {
        switch (trouble) {
        case PrintTrouble::ServerSilent:
            set("CUPS_SERVER", QFile::encodeName(m_dir.filePath(QStringLiteral("cups.sock"))));
            break;
        case PrintTrouble::NoDefaultPrinter: {
            QDir(m_dir.path()).mkpath(QStringLiteral(".cups"));
            QFile options(m_dir.filePath(QStringLiteral(".cups/lpoptions")));
            if (options.open(QIODevice::WriteOnly))
                options.write("Default KalkoraNirgends\n");
            set("HOME", QFile::encodeName(m_dir.path()));
            break;
        }
        case PrintTrouble::NoPrintPrograms:
            set("PATH", QFile::encodeName(m_dir.path()));
            break;
        }
    }
    ~PrintTroubleMaker()
    {
        if (m_before)
            qputenv(m_name, *m_before);
        else
            qunsetenv(m_name);
    }
    PrintTroubleMaker(const PrintTroubleMaker &) = delete;
    PrintTroubleMaker &operator=(const PrintTroubleMaker &) = delete;

private:
    void set(const char *name, const QByteArray &value)
    {
        m_name = name;
        if (qEnvironmentVariableIsSet(name))
            m_before = qgetenv(name);
        qputenv(name, value);
    }

    QTemporaryDir m_dir;
    const char *m_name = nullptr;
    std::optional<QByteArray> m_before;
};

// The first line of a print report: the cause in words.
inline QString causeOf(const QString &report)
{
    return report.section(u'\n', 0, 0);
}

// The second line, the system's own words, when there is one.
inline QString systemWordsOf(const QString &report)
{
    return report.section(u'\n', 1);
}

} // namespace printtesting
