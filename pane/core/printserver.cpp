/*
 * Turns lpstat's answer into a state, and states into German sentences for the user.
 * readPrintServerState() sorts the output line by line; problemWith() and problemForDialog()
 * choose the sentence that fits, an empty one meaning that nothing stands in the way. Words from
 * the system itself go on a second line under the cause.
 */
#include "printserver.h"

#include <QDir>
#include <QStringList>

namespace webpane {

namespace {

const QString serverSays = QStringLiteral("Meldung des Druckdienstes: ");
const QString systemSays = QStringLiteral("Meldung des Systems: ");

// simplified() folds line breaks and runs of blanks, so a message of several lines takes up one;
// blank words leave the cause alone.
QString withReason(const QString &cause, const QString &prefix, const QString &words)
{
    const QString said = words.simplified();
    return said.isEmpty() ? cause : cause + u'\n' + prefix + said;
}

QString quoted(const QString &name)
{
    return u'\u201e' + name + u'\u201c';
}

} // namespace

PrintServerState readPrintServerState(const QByteArray &output, const QByteArray &errors)
{
    static const QString defaultLine = QStringLiteral("system default destination: ");
    PrintServerState state;
    QString missing;
    // The English wording can be matched because lpstat runs in the C locale. "system default
    // destination: buero" gives "buero"; other lines are passed over.
    for (const QString &line : QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts)) {
        if (line == QLatin1String("scheduler is running"))
            state.answers = true;
        else if (line.startsWith(defaultLine))
            state.defaultPrinter = line.mid(defaultLine.size()).trimmed();
        else if (line.startsWith(QLatin1String("printer ")))
            ++state.printers;
        else if (line.startsWith(QLatin1String("scheduler is not")) || line.startsWith(QLatin1String("no ")))
            missing = line;
    }
    // lpstat tells on its error channel when the user's own default names a
    // printer that is gone, or that there are no printers at all.
    const QString told = QString::fromUtf8(errors).trimmed();
    // Error text counts only when the scheduler answers; otherwise the last "scheduler is not" or
    // "no " line is kept, if there was one.
    state.words = !told.isEmpty() && state.answers ? told : missing;
    return state;
}

namespace printwords {

QString sentTo(const QString &printer)
{
    return QStringLiteral("An Drucker %1 gesendet").arg(quoted(printer));
}

QString writtenTo(const QString &file)
{
    return QStringLiteral("In die Datei %1 gedruckt").arg(quoted(QDir::toNativeSeparators(file)));
}

QString problemWith(const PrintServerState &state)
{
    // The order matters: an empty state also has no printers and no default, yet the silent server
    // is the cause to tell.
    if (!state.answers)
        return serverSilent(state.words);
    if (state.printers == 0)
        return withReason(QStringLiteral("Es ist kein Drucker eingerichtet."), serverSays, state.words);
    if (state.defaultPrinter.isEmpty())
        return withReason(QStringLiteral("Es ist kein Drucker als Standarddrucker eingerichtet."), serverSays,
                          state.words);
    return QString();
}

QString problemForDialog(const PrintServerState &state)
{
    // A missing default is no obstacle where the user picks the printer. In the cases passed on,
    // problemWith() returns a text, so the reason is not empty.
    return state.answers && state.printers > 0 ? QString() : problemWith(state);
}

QString serverSilent(const QString &systemWords)
{
    return withReason(QStringLiteral("Der Druckdienst antwortet nicht."), serverSays, systemWords);
}

QString programMissing(const QString &program, const QString &systemWords)
{
    return withReason(QStringLiteral("Das Druckprogramm %1 ist nicht installiert.").arg(quoted(program)), systemSays,
                      systemWords);
}

QString refused(const QString &printer, const QString &systemWords)
{
    return withReason(QStringLiteral("Der Drucker %1 hat den Auftrag nicht angenommen.").arg(quoted(printer)),
                      serverSays, systemWords);
}

QString fileNotWritten(const QString &file, const QString &systemWords)
{
    return withReason(QStringLiteral("Die Datei %1 konnte nicht gespeichert werden.")
                          .arg(quoted(QDir::toNativeSeparators(file))),
                      systemSays, systemWords);
}

QString nothingShown()
{
    return QStringLiteral("Es wird keine Seite gezeigt, die gedruckt werden könnte.");
}

QString notDrawn()
{
    return QStringLiteral("Die Seite konnte nicht für das Papier gezeichnet werden.");
}

// Told instead of notDrawn() when a page range was chosen and the drawing gave nothing.
QString noSuchPages()
{
    return QStringLiteral("Die gewählten Seiten gibt es nicht.");
}

} // namespace printwords

} // namespace webpane
