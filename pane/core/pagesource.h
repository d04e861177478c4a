#pragma once

#include <QByteArray>
#include <QString>

// Reading the files the light pane shows: the page's bytes into text, and
// the local files a page may draw from (stylesheets, images).
namespace webpane {

// The charset a page declares in its first kilobyte (<meta charset="…"> or
// http-equiv with "charset=…"), lower case; empty when it declares none.
QString declaredCharset(const QByteArray &bytes);

// The page's text: a byte order mark wins, then the declared charset (with
// the browsers' aliases: Latin-1 and ASCII mean Windows-1252); a page that
// declares nothing is UTF-8 when its bytes are valid UTF-8, else Windows-1252.
QString decodePage(const QByteArray &bytes);

// The charset a page that names none is read in: "utf-8" when its bytes are
// valid UTF-8, else "windows-1252"; empty when a byte order mark or a
// declaration names it (then that one holds).
QByteArray undeclaredCharset(const QByteArray &bytes);

// The outcome of reading a page for the pane.
struct PageSource {
    QString text;  // the page's text (empty when it could not be read)
    QString error; // a short German message naming the file and the reason
};

// Reads the page at `path`: only a regular file; a folder, FIFO or device is
// refused with the pane's usual message.
PageSource readPage(const QString &path);

// Reads a page the light pane lays out: as readPage, and refused with the
// same kind of message when litehtml's parser could not read it within
// bounds (see PageMarkup).
PageSource readPageForLayout(const QString &path);

// Reads a file a page draws from (a stylesheet, an image): a regular local
// file that is not hidden below the page's folder; empty otherwise.
QByteArray readResource(const QString &documentFolder, const QString &path);

} // namespace webpane
