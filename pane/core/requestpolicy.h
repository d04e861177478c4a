#pragma once

#include <QString>
#include <QUrl>

// Which requests a page may make. A page can read (by fetch, XHR, a frame's
// document) only regular files in its own folder and below, never a hidden
// one; it may still show stylesheets, scripts, images and fonts from
// anywhere, as pages do with "../bilder/x.png". Nothing but a regular file is
// ever handed to the engine: a folder would become a readable listing, a FIFO
// or device would block the engine's reading thread.
namespace webpane {

// What a request is for, as far as reading goes.
enum class RequestKind {
    Document, // the page itself (the main frame)
    Frame,    // a frame or object inside the page: its document is readable
    Display,  // stylesheet, script, image, font, media: shown, not read
    Read,     // fetch, XHR, workers, pings and the like: the page reads it
    Socket,   // a WebSocket
};

enum class FileKind { Missing, Regular, Folder, Other };

// A local file as the policy sees it: the path with links resolved (a link
// is judged by what it points to) and what it is.
struct LocalFile {
    QString path;
    FileKind kind = FileKind::Missing;
};

// The kind of a local path; links are followed.
LocalFile localFile(const QString &path);

// True when a name of `path` below the part it shares with `folder` starts
// with "." (a hidden file or something inside a hidden folder).
bool isHiddenBelow(const QString &folder, const QString &path);

// True when `path` is `folder` itself or lies below it.
bool isInside(const QString &folder, const QString &path);

// May a page in `documentFolder` (empty: the page is no local file) load the
// local file `file` for `kind`?
bool mayLoadFile(const QString &documentFolder, const LocalFile &file, RequestKind kind);

// May a page load a URL of a scheme other than "file"? Content carried in the
// page itself (data, blob, about) always; remote content (http, https, ws,
// wss) only where the pane allows it; nothing else.
bool mayLoadOther(const QUrl &url, bool remoteContent);

// The German message shown in place of a file that is not a regular file;
// empty for a regular or missing file.
QString refusalMessage(const QString &path, FileKind kind);

} // namespace webpane
