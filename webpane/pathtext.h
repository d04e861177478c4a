#pragma once

#include <QString>
#include <QUrl>

// A page is asked for by a path text: a file path in Windows form
// ("C:\x\Formel\a.htm#kreis") or in the platform's own, optionally followed
// by "#" and an anchor. These functions turn such a text into the URL the
// page pane loads; nothing of the text changes but its separators.
namespace webpane {

struct PathText {
    QString path;
    QString anchor;
    bool hasAnchor = false; // "a.htm#" has an empty anchor, "a.htm" none
};

// Splits at the first "#": the rest, even empty, is the anchor.
PathText splitPathText(const QString &text);

// Turns every backslash into `separator`; nothing else changes.
QString toPlatformSeparators(QString path, QChar separator);

// The file URL for a path text. Backslashes become the platform's separator;
// a relative name is resolved against `currentDir`.
QUrl pathTextToUrl(const QString &text, const QString &currentDir);

} // namespace webpane
