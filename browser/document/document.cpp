#include "document.h"

#include "pathtext.h"

#include <QDir>
#include <QFile>

namespace browser {

QString Document::filePath(const QString &name)
{
    return webpane::localFilePath(name, QDir::currentPath());
}

void Document::keepNativeName(const QString &name, const QByteArray &nativeName)
{
    m_keptName = name;
    m_keptNativeName = nativeName;
}

QByteArray Document::nativePath(const QString &name) const
{
    if (name.isEmpty())
        return QByteArray();
    if (!m_keptNativeName.isEmpty() && name == m_keptName)
        return m_keptNativeName;
    return QFile::encodeName(filePath(name));
}

void Document::startNew()
{
    m_format = DocumentFormat{};
    m_bytes.reset();
}

QString Document::read(const QString &name, FileProblem *problem)
{
    std::optional<QByteArray> bytes = readDocumentBytes(nativePath(name), problem);
    if (!bytes) {
        startNew();
        return QString();
    }
    DecodedDocument decoded = decodeDocument(*bytes);
    m_format = decoded.format;
    m_bytes = std::move(bytes);
    return std::move(decoded.text);
}

bool Document::write(const QString &name, const QString &text, bool edited, FileProblem *problem)
{
    if (!edited && !m_bytes) {
        if (problem)
            *problem = FileProblem::None;
        return false;
    }
    QByteArray bytes = edited ? encodeDocument(text, m_format) : *m_bytes;
    if (!writeDocumentBytes(nativePath(name), bytes, problem))
        return false;
    m_bytes = std::move(bytes);
    return true;
}

bool Document::writeProgramFile(const QString &name, const QString &text, FileProblem *problem)
{
    startNew();
    QByteArray bytes = newPageBytes(text);
    if (!browser::writeProgramFile(name, bytes, problem))
        return false;
    m_bytes = std::move(bytes);
    return true;
}

QByteArray Document::newPageBytes(const QString &text)
{
    return encodeDocument(text, DocumentFormat{});
}

} // namespace browser
