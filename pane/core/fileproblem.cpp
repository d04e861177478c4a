/*
 * Turns a failure code into a short German phrase that completes a caller's own sentence.
 */
#include "fileproblem.h"

namespace webpane {

QString problemText(FileProblem problem)
{
    // Without a default label, a compiler that warns about unhandled enumerators can point out a
    // new FileProblem that has no words yet.
    switch (problem) {
    case FileProblem::None:
        break;
    case FileProblem::NoName:
        return QStringLiteral("kein Dateiname");
    case FileProblem::Missing:
        return QStringLiteral("Datei oder Ordner nicht gefunden");
    case FileProblem::AccessDenied:
        return QStringLiteral("Zugriff verweigert");
    case FileProblem::NotRegular:
        return QStringLiteral("keine gewöhnliche Datei");
    case FileProblem::DiskFull:
        return QStringLiteral("Datenträger voll");
    case FileProblem::ReadOnlyDisk:
        return QStringLiteral("Datenträger schreibgeschützt");
    case FileProblem::TooLarge:
        return QStringLiteral("Datei zu groß");
    case FileProblem::Other:
        return QStringLiteral("Ein-/Ausgabefehler");
    }
    // None ends up here, so an empty string means there is nothing to report.
    return QString();
}

} // namespace webpane
