#pragma once

#include <QByteArray>
#include <QString>

namespace browser {

// How a document file's bytes become the text pane's text and back again.
// The format found while decoding (encoding, line-end style, final line end)
// is kept with the text and used again when encoding, so a file in one
// style comes back byte for byte; a file with mixed line ends comes back in
// its dominant style (Document keeps the bytes of unedited text as read).

enum class TextEncoding { Utf8, Utf8WithBom, Windows1252 };
enum class LineEnds { CrLf, Lf, Cr };

// A brand-new document (the new page, or text typed before any file was
// opened) is Windows-1252 with CRLF line ends and a final line end, matching
// the iso-8859-1 the new page declares.
struct DocumentFormat {
    TextEncoding encoding = TextEncoding::Windows1252;
    LineEnds lineEnds = LineEnds::CrLf;
    bool finalLineEnd = true;

    friend bool operator==(const DocumentFormat &, const DocumentFormat &) = default;
};

struct DecodedDocument {
    QString text;
    DocumentFormat format;
};

// Valid UTF-8 (with or without a byte order mark, which is not part of the
// text) is read as UTF-8, anything else as Windows-1252. Pure ASCII counts
// as Windows-1252 only when it declares an 8-bit charset. Every line end
// (CRLF, LF or a lone CR) becomes "\n", and the style most of them have is
// remembered. One final line end is taken off and remembered.
DecodedDocument decodeDocument(const QByteArray &bytes);

// The text in the given format. A character that Windows-1252 cannot hold
// is written as a decimal character reference ("&#8594;"), so nothing typed
// is ever lost.
QByteArray encodeDocument(const QString &text, const DocumentFormat &format);

} // namespace browser
