#pragma once

#include "fileproblem.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace browser {

using webpane::FileProblem;
using webpane::problemText;

// Files are named by their bytes where the platform's names are bytes, so a
// name that is no valid UTF-8 still means that file and no other. The
// QString forms encode the name as the platform does.

// The file's whole content, or nothing when it cannot be read. Never blocks:
// only regular files (after following symlinks) are opened; a folder, FIFO,
// socket or device gives nothing at once.
std::optional<QByteArray> readDocumentBytes(const QByteArray &nativePath, FileProblem *problem = nullptr);
std::optional<QByteArray> readDocumentBytes(const QString &path, FileProblem *problem = nullptr);

// Writes a document the user named, atomically: the bytes go into a new
// file beside the target, which then takes the target's place, so on any
// failure the old file stays as it was and false is returned. Only a
// regular file or a name that does not exist yet is written: a folder,
// FIFO or device is refused. An existing file keeps its permissions, and a
// symlink is written through to its target.
bool writeDocumentBytes(const QByteArray &nativePath, const QByteArray &bytes, FileProblem *problem = nullptr);
bool writeDocumentBytes(const QString &path, const QByteArray &bytes, FileProblem *problem = nullptr);

// Writes one of the program's own files (the settings file, the new page)
// atomically, but never through a symlink and never onto anything but a
// regular file: the name itself is checked without following links, and
// the new file takes the name's place without ever opening it.
bool writeProgramFile(const QString &path, const QByteArray &bytes, FileProblem *problem = nullptr);

} // namespace browser
