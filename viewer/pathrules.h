#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace viewer {

struct ViewerProfile;

// How the viewer finds its pages. Folder and page texts are written with
// backslashes and joined as texts; the page pane turns the finished path into
// the platform's form. The working directory is a parameter so that every
// rule can be checked with any directory, a drive root included; callers pass
// currentPagesRoot(), asked for anew at each use: the current directory, or
// the installed pages when the current directory has no page folder.

// The current working directory as the system reports it: in Windows form on
// Windows ("C:\Kalkora", a drive root with its backslash: "C:\"), the
// platform's own form elsewhere.
QString currentDirectoryText();

// The folder below which a program looks for its page folder: the working
// directory when the page folder is there (a user's own pages win), else the
// installed pages when theirs is, else the working directory all the same
// (the pane then shows what is missing). Asked of the file system anew at
// each call.
QString pagesRoot(QStringView workingDirectory, QStringView pageFolder, QStringView installedPages);

// The pages installed with the programs, <prefix>/share/kalkora, found from
// the running program's own folder, in the form currentDirectoryText() has.
QString installedPagesFolder();

// pagesRoot() for the current working directory and the installed pages: what
// the viewer passes to the path rules below as their working directory.
QString currentPagesRoot(QStringView pageFolder);

// One pass from left to right: each pair of backslashes becomes one and the
// scan goes on behind the pair, so 2 become 1, 3 become 2 and 4 become 2.
QString collapseBackslashes(QStringView text);

// The folder the page references of the tree and keyword tables are relative
// to: working directory followed by the page folder, collapsed.
QString contentFolder(QStringView workingDirectory, QStringView pageFolder);

// A page's full path: the content folder followed by the page reference
// exactly as stored, anchor included; not collapsed again.
QString pagePath(QStringView folder, QStringView pageReference);

// The page shown first. A program that takes its start page from the command
// line puts a backslash in front of the command-line text and falls back to
// the profile's start page when that text holds no "."; folder and path are
// collapsed each. A program that does not reads no command line.
QString startPagePath(const ViewerProfile &profile, QStringView workingDirectory,
                      QStringView commandLine);

// The manual: working directory followed by the profile's manual page,
// collapsed.
QString manualPagePath(const ViewerProfile &profile, QStringView workingDirectory);

} // namespace viewer
