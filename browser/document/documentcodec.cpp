#include "documentcodec.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace browser {

namespace {

constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

// Windows-1252 for the bytes 0x80 to 0x9F. The five bytes it leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters
// of the same number, so every byte reads as some character and writes back.
constexpr std::array<char16_t, 32> kWindows1252C1Row{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// The characters of the bytes 0x80 to 0xFF; from 0xA0 on they are Latin-1.
constexpr std::array<char16_t, 128> windows1252HighHalf()
{
    std::array<char16_t, 128> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = i < kWindows1252C1Row.size() ? kWindows1252C1Row[i] : char16_t(0x80 + i);
    return table;
}

constexpr std::array<char16_t, 128> kWindows1252HighHalf = windows1252HighHalf();

// The Windows-1252 byte of a character, or -1 when the code page lacks it.
int windows1252Byte(char16_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return character;
    const auto found = std::find(kWindows1252C1Row.begin(), kWindows1252C1Row.end(), character);
    return found == kWindows1252C1Row.end() ? -1 : int(0x80 + (found - kWindows1252C1Row.begin()));
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = QChar(value < 0x80 ? char16_t(value) : kWindows1252HighHalf[value - 0x80]);
    }
    return text;
}

// "&#8594;": the decimal character reference of a code point.
QByteArray characterReference(char32_t codePoint)
{
    return "&#" + QByteArray::number(uint(codePoint)) + ';';
}

// One byte per character, written straight into the buffer; the buffer only
// grows for the rare character that needs a reference.
QByteArray encodeWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    const auto appendReference = [&](char32_t codePoint, qsizetype charactersLeft) {
        const QByteArray reference = characterReference(codePoint);
        const qsizetype used = out - bytes.data();
        bytes.resize(used + reference.size() + charactersLeft);
        out = std::copy(reference.begin(), reference.end(), bytes.data() + used);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        if (const int byte = windows1252Byte(character.unicode()); byte >= 0) {
            *out++ = char(byte);
        } else if (character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            appendReference(QChar::surrogateToUcs4(character, text[i]), text.size() - i - 1);
        } else {
            const char32_t shown = character.isSurrogate() ? char32_t(QChar::ReplacementCharacter) : character.unicode();
            appendReference(shown, text.size() - i - 1);
        }
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

// UTF-8 cannot hold half a surrogate pair; it is written as U+FFFD rather
// than the "?" Qt would put there.
QString withLoneSurrogatesReplaced(const QString &text)
{
    QString repaired = text;
    for (qsizetype i = 0; i < repaired.size(); ++i) {
        const QChar character = repaired.at(i);
        if (character.isHighSurrogate() && i + 1 < repaired.size() && repaired.at(i + 1).isLowSurrogate())
            ++i;
        else if (character.isSurrogate())
            repaired[i] = QChar::ReplacementCharacter;
    }
    return repaired;
}

// Decodes UTF-8 that has already been checked, keeping a leading U+FEFF as a
// character (the byte order mark, if any, was taken off by the caller).
QString decodeCheckedUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return (byte & 0x80) == 0; });
}

// An HTML charset declaration ("charset=iso-8859-1", quoted or not) or an XML
// declaration (encoding="ISO-8859-1") naming Latin-1 or Windows-1252, which
// browsers read alike. "iso-8859-15" is a different code page and does not
// count.
bool declaresEightBitCharset(const QString &text)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"((?:charset|encoding)=[\s"']*(?:iso[-_]?8859-1|latin1|windows-1252|cp1252)(?![\w-]))"),
        QRegularExpression::CaseInsensitiveOption);
    return declaration.match(text).hasMatch();
}

// The style most of the text's line ends have; on a tie CRLF before LF
// before CR. A text without any is LF.
LineEnds dominantLineEnds(QStringView text)
{
    qsizetype crLf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            ++lf;
        } else if (text[i] == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++crLf;
                ++i;
            } else {
                ++cr;
            }
        }
    }
    if (crLf >= lf && crLf >= cr && crLf > 0)
        return LineEnds::CrLf;
    return cr > lf ? LineEnds::Cr : LineEnds::Lf;
}

// Every line end (CRLF, CR or LF) becomes "\n", in place.
void unifyLineEnds(QString &text)
{
    QChar *const begin = text.data();
    const QChar *const end = begin + text.size();
    QChar *out = begin;
    for (const QChar *in = begin; in < end; ++in) {
        if (*in == u'\r') {
            if (in + 1 < end && in[1] == u'\n')
                ++in;
            *out++ = u'\n';
        } else {
            *out++ = *in;
        }
    }
    text.truncate(out - begin);
}

// The text with the file's line ends: each "\n" stays or becomes a CRLF, and
// one more line end follows when the file ends with one.
QString withLineEnds(const QString &text, const DocumentFormat &format)
{
    const bool crLf = format.lineEnds == LineEnds::CrLf;
    const QChar last = format.lineEnds == LineEnds::Cr ? u'\r' : u'\n';
    const qsizetype breaks = crLf ? text.count(u'\n') : 0;
    const qsizetype finalLength = format.finalLineEnd ? (crLf ? 2 : 1) : 0;
    if (breaks == 0 && finalLength == 0 && format.lineEnds != LineEnds::Cr)
        return text;
    QString lines(text.size() + breaks + finalLength, Qt::Uninitialized);
    QChar *out = lines.data();
    for (const QChar character : text) {
        if (character != u'\n') {
            *out++ = character;
            continue;
        }
        if (crLf)
            *out++ = u'\r';
        *out++ = last;
    }
    if (format.finalLineEnd) {
        if (crLf)
            *out++ = u'\r';
        *out++ = last;
    }
    return lines;
}

DecodedDocument decodeCharacters(const QByteArray &bytes)
{
    const QByteArrayView afterMark = QByteArrayView(bytes).sliced(
        bytes.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0);
    if (!afterMark.isValidUtf8())
        return {decodeWindows1252(bytes), {TextEncoding::Windows1252}};
    if (afterMark.size() < bytes.size())
        return {decodeCheckedUtf8(afterMark), {TextEncoding::Utf8WithBom}};
    DecodedDocument document{decodeCheckedUtf8(bytes), {TextEncoding::Utf8}};
    if (isAscii(bytes) && declaresEightBitCharset(document.text))
        document.format.encoding = TextEncoding::Windows1252;
    return document;
}

} // namespace

DecodedDocument decodeDocument(const QByteArray &bytes)
{
    DecodedDocument document = decodeCharacters(bytes);
    QString &text = document.text;
    document.format.lineEnds = dominantLineEnds(text);
    unifyLineEnds(text);
    document.format.finalLineEnd = text.endsWith(u'\n');
    if (document.format.finalLineEnd)
        text.chop(1);
    return document;
}

QByteArray encodeDocument(const QString &text, const DocumentFormat &format)
{
    const QString lines = withLineEnds(text, format);
    switch (format.encoding) {
    case TextEncoding::Utf8:
        return withLoneSurrogatesReplaced(lines).toUtf8();
    case TextEncoding::Utf8WithBom:
        return kByteOrderMark.toByteArray() + withLoneSurrogatesReplaced(lines).toUtf8();
    case TextEncoding::Windows1252:
        break;
    }
    return encodeWindows1252(lines);
}

} // namespace browser
