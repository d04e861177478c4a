#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// A page is asked for by a path text: a file path in Windows form
// ("C:\x\Formel\a.htm#kreis") or in the platform's own, optionally followed
// by "#" and an anchor. These functions turn such a text into the file it
// names and the URL the page pane loads; nothing of the text changes but its
// separators. All three programs and blickel's own document files go
// through them, so a name means the same file everywhere.
namespace webpane {

struct PathText {
    QString path;
    QString anchor;
    bool hasAnchor = false; // "a.htm#" has an empty anchor, "a.htm" none
};

// Splits off the anchor at the first "#" after the last path separator ("\"
// or "/"); the rest, even empty, is the anchor, and a "#" in a folder name
// is part of the path. A text that as a whole names an existing file
// (relative names against `currentDir`) has no anchor: "a#1.htm" is a file.
PathText splitPathText(const QString &text, const QString &currentDir);

// Turns every backslash into `separator`; nothing else changes.
QString toPlatformSeparators(QString path, QChar separator);

// The local file a path (without anchor) names: backslashes become the
// platform's separator, a relative name is resolved against `currentDir`.
QString localFilePath(const QString &path, const QString &currentDir);

// The file URL for a path text.
QUrl pathTextToUrl(const QString &text, const QString &currentDir);

// A program's command line as the path text it names: every argument after
// the program's name, joined by single blanks, unchanged (quotation marks
// stay); "" when there is none.
QString commandLineText(const QStringList &arguments);

} // namespace webpane
