#pragma once

#include <QByteArray>
#include <QString>

namespace webpane {

// What the print server says about itself, read from `lpstat -r -d -p` in
// the C locale (the lines lp's own library writes, so they can be read).
struct PrintServerState {
    bool answers = false;   // the scheduler runs and answers
    QString defaultPrinter; // empty: none
    int printers = 0;       // printers set up on the server
    QString words;          // the server's line on what is missing, if anything
};

PrintServerState readPrintServerState(const QByteArray &output, const QByteArray &errors);

// The words for the window on how a print went. A failure is the cause in
// German on the first line and, when the system said something, its own
// words on a second.
namespace printwords {

QString sentTo(const QString &printer);
QString writtenTo(const QString &file);

// Why the default printer cannot be printed to (empty when it can).
QString problemWith(const PrintServerState &state);
// Why printing cannot work at all, the dialog's PDF file aside (empty when
// a printer is there to choose).
QString problemForDialog(const PrintServerState &state);

QString serverSilent(const QString &systemWords);
QString programMissing(const QString &program, const QString &systemWords);
QString refused(const QString &printer, const QString &systemWords);
QString fileNotWritten(const QString &file, const QString &systemWords);
QString nothingShown();
QString notDrawn();
QString noSuchPages();

} // namespace printwords

} // namespace webpane
