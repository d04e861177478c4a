#pragma once

// What a printing test needs of the local print server: scripts/start-print-
// server sets up a PDF printer as the default destination; its PDFs land in
// $KALKORA_PRINT_OUT (or ~/PDF). When it fails, scripts/test passes its
// reason on in $KALKORA_NO_PRINT_SERVER and the test is skipped.

#include <QDir>
#include <QDirIterator>
#include <QPrinterInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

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

inline QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace printtesting
