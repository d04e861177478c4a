#include "pagesource.h"

#include "fileproblem.h"
#include "pagemarkup.h"
#include "requestpolicy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace webpane {

namespace {

// Larger files are no pages the pane is meant for.
constexpr qint64 maximumFileSize = 64 * 1024 * 1024;

QString decodeWith(const QByteArray &name, const QByteArray &bytes, bool *ok)
{
    QStringDecoder decoder(name.constData());
    *ok = decoder.isValid();
    return *ok ? decoder.decode(bytes) : QString();
}

// Browsers read pages that name Latin-1 or ASCII as Windows-1252.
QByteArray browserCharset(const QString &declared)
{
    static const QStringList windows1252Aliases{"iso-8859-1", "latin1", "l1", "us-ascii", "ascii",
                                                "iso8859-1", "iso_8859-1", "cp1252", "x-cp1252"};
    if (windows1252Aliases.contains(declared))
        return QByteArrayLiteral("windows-1252");
    return declared.toLatin1();
}

PageSource cannotShow(const QString &path, const QString &reason)
{
    return {QString(), QStringLiteral("Die Datei „%1“ kann nicht angezeigt werden: %2.")
                           .arg(QDir::toNativeSeparators(path), reason)};
}

} // namespace

QString declaredCharset(const QByteArray &bytes)
{
    static const QRegularExpression meta(
        QStringLiteral(R"(<meta\b[^>]*?charset\s*=\s*["']?\s*([A-Za-z0-9_.:-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.left(1024));
    const QRegularExpressionMatch match = meta.match(head);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

QString decodePage(const QByteArray &bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes); bom && bytes.size() >= 2) {
        QStringDecoder decoder(*bom);
        if (*bom != QStringConverter::Utf8 || bytes.startsWith("\xEF\xBB\xBF"))
            return decoder.decode(bytes);
    }
    if (const QString declared = declaredCharset(bytes); !declared.isEmpty()) {
        bool ok = false;
        const QString text = decodeWith(browserCharset(declared), bytes, &ok);
        if (ok)
            return text;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    bool ok = false;
    const QString legacy = decodeWith("windows-1252", bytes, &ok);
    return ok ? legacy : QString::fromLatin1(bytes);
}

QByteArray undeclaredCharset(const QByteArray &bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes); bom && bytes.size() >= 2
        && (*bom != QStringConverter::Utf8 || bytes.startsWith("\xEF\xBB\xBF")))
        return {};
    if (!declaredCharset(bytes).isEmpty())
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes); // decoding happens here, as QString
    return utf8.hasError() ? QByteArrayLiteral("windows-1252") : QByteArrayLiteral("utf-8");
}

PageSource readPage(const QString &path)
{
    const LocalFile file = localFile(path);
    const auto failed = [&path](FileProblem problem) { return cannotShow(path, problemText(problem)); };
    if (file.kind == FileKind::Missing)
        return failed(FileProblem::Missing);
    if (file.kind != FileKind::Regular)
        return {QString(), refusalMessage(path, file.kind)};
    QFile in(file.path);
    if (in.size() > maximumFileSize)
        return failed(FileProblem::TooLarge);
    if (!in.open(QIODevice::ReadOnly)) {
        const bool denied = in.error() == QFileDevice::OpenError && !QFileInfo(file.path).isReadable();
        return failed(denied ? FileProblem::AccessDenied : FileProblem::Other);
    }
    return {decodePage(in.readAll()), QString()};
}

PageSource readPageForLayout(const QString &path)
{
    PageSource source = readPage(path);
    if (source.error.isEmpty()) {
        if (const QString problem = pageMarkupProblem(source.text); !problem.isEmpty())
            return cannotShow(path, problem);
    }
    return source;
}

QByteArray readResource(const QString &documentFolder, const QString &path)
{
    const LocalFile file = localFile(path);
    if (file.kind != FileKind::Regular || isHiddenBelow(documentFolder, path))
        return QByteArray();
    QFile in(file.path);
    if (in.size() > maximumFileSize || !in.open(QIODevice::ReadOnly))
        return QByteArray();
    return in.readAll();
}

} // namespace webpane
