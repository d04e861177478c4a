#pragma once

#include "requestpolicy.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// Local documents reach the engine through a URL scheme of our own whose
// origin is the document's folder: the host names the folder (a short,
// stable id of its resolved path), the path is the file's full path. So
// relative references ("bild.png", "../bilder/y.png") resolve by plain URL
// rules, and a file outside the page's folder comes from another origin: the
// page may show it, but neither a script nor a canvas can read it back.
//
// Outside the engine everything stays a file URL: the pane maps its URLs back
// before anyone sees them.
namespace webpane {

// "kalkora-seite"
QByteArray pageSchemeName();

// Makes the scheme known to the engine; it must run before the application
// object exists, and so runs by itself as the program is loaded; a second
// call does nothing.
void registerPageScheme();

// The host that names a folder (given resolved, as requestpolicy's
// localFile() gives it).
QString folderHost(const QString &folder);

// The URL the engine loads for a local file: its own folder's origin, the
// file's path and the fragment as given. Any other URL is returned as is.
QUrl pageUrl(const QUrl &fileUrl);

// The file URL (fragment kept) a URL of the scheme stands for; any other URL
// is returned as is.
QUrl fileUrl(const QUrl &url);

// Bytes served in place of a file's content while they are not saved (the
// text typed into blickel, shown as it is typed): the file at the resolved
// path `path` keeps its address, origin and rules, only its content is
// these bytes. Setting empty bytes serves the file again.
void setUnsavedContent(const QString &path, const QByteArray &bytes);
// The unsaved bytes for the file at `path`; null when there are none.
QByteArray unsavedContent(const QString &path);

// True for a URL of the scheme.
bool isPageUrl(const QUrl &url);

// True when the resolved path `path` lies in the folder that `host` names or
// below it.
bool isInsideHostFolder(const QString &host, const QString &path);

// Whether the file at the resolved path, of that content type, may be served
// in the origin `host` names: in its own folder's when it may run scripts
// (anything but images other than SVG, stylesheets, scripts, fonts, plain
// text, JSON and scenes: a page must not move itself into a folder above),
// else in that of any folder that holds it.
bool mayServeUnderHost(const QString &host, const QString &path, const QByteArray &contentType);

// Where the engine fetches a local file (a URL of the scheme or a file URL)
// that a page with the origin `initiator` asks for `kind`:
// - a page or frame: from the scheme, never as a file URL (a local page
//   would read any file); one that may run scripts in the origin of its own
//   folder (not of a folder above, whose files it could then read), anything
//   else in the origin of a folder that holds it;
// - a stylesheet, script, image or font: from the page's own origin when it
//   lies in the page's folder, else as a file URL, which the engine treats as
//   another origin, so a canvas it is drawn into can no longer be read;
// - anything else as asked.
// Any other URL is returned as is.
QUrl servedUrl(const QUrl &url, const QUrl &initiator, RequestKind kind);

// The content type the engine is given for a local file: HTML, SVG, CSS,
// scripts, images and fonts by their name, anything else by what it holds.
QByteArray contentTypeOf(const QString &path);

} // namespace webpane
