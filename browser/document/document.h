#pragma once

#include "documentcodec.h"
#include "documentfile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace browser {

// The document file behind the text pane: reads a file into text and
// writes text back in the form the file came in (encoding, line ends,
// final line end). Unedited text is written back as the very bytes that
// were read, whatever its line ends; and what could not be read is never
// written back unedited.
class Document final {
public:
    // The whole file as text; empty when it cannot be read (a missing file,
    // a folder, a FIFO or device), which then counts as a new document
    // with nothing read.
    QString read(const QString &name, FileProblem *problem = nullptr);

    // Writes in one piece; on failure the old file stays as it was. Edited
    // text is encoded in the document's format; unedited text is written as
    // the bytes last read or written, and not at all when there are none
    // (then false, with the problem None).
    bool write(const QString &name, const QString &text, bool edited, FileProblem *problem = nullptr);

    // Writes text as a new document into one of the program's own files
    // ("neu.htm"): never through a symlink, never onto anything but a
    // regular file.
    bool writeProgramFile(const QString &name, const QString &text, FileProblem *problem = nullptr);
    // The bytes this text becomes when it is written as edited text.
    QByteArray bytesFor(const QString &text) const { return encodeDocument(text, m_format); }
    // The bytes a new document's text becomes.
    static QByteArray newPageBytes(const QString &text);

    // A document that comes from no file (the new page, the text typed
    // before anything was opened).
    void startNew();

    // Whether these are the bytes last read from or written to the file.
    bool isSameAs(const QByteArray &bytes) const { return m_bytes && *m_bytes == bytes; }

    // The name in bytes as the platform names files, for the name read last:
    // a name handed over in bytes (the command line) keeps those bytes as
    // long as the text stays the same, even when they are no valid UTF-8.
    void keepNativeName(const QString &name, const QByteArray &nativeName);
    QByteArray nativePath(const QString &name) const;

    // The file a document name means on this platform: a name may use
    // backslashes as separators, as Kalkora hands them over.
    static QString filePath(const QString &name);

private:
    DocumentFormat m_format;
    std::optional<QByteArray> m_bytes;
    QString m_keptName;
    QByteArray m_keptNativeName;
};

} // namespace browser
