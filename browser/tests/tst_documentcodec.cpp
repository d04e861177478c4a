#include "documentcodec.h"
#include "newpage.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QStringDecoder>
#include <QTest>

#include <algorithm>

using namespace browser;

Q_DECLARE_METATYPE(browser::TextEncoding)
Q_DECLARE_METATYPE(browser::LineEnds)

namespace {

constexpr auto Utf8 = TextEncoding::Utf8;
constexpr auto Utf8WithBom = TextEncoding::Utf8WithBom;
constexpr auto Windows1252 = TextEncoding::Windows1252;
constexpr auto CrLf = LineEnds::CrLf;
constexpr auto Lf = LineEnds::Lf;
constexpr auto Cr = LineEnds::Cr;

QString hexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

QString codePointsOf(const QString &text)
{
    QStringList points;
    for (const char32_t point : text.toUcs4())
        points << QString::number(uint(point), 16);
    return points.join(u' ');
}

void appendUtf8(QByteArray &bytes, char32_t point)
{
    bytes += QString::fromUcs4(&point, 1).toUtf8();
}

// A code point from the whole range, surrogates and U+FEFF left out.
char32_t randomCodePoint(QRandomGenerator &random)
{
    switch (random.bounded(3)) {
    case 0:
        return char32_t(0x80 + random.bounded(0x780)); // two UTF-8 bytes
    case 1: {
        char32_t point;
        do {
            point = char32_t(0x800 + random.bounded(0xF800));
        } while ((point >= 0xD800 && point <= 0xDFFF) || point == 0xFEFF);
        return point;
    }
    default:
        return char32_t(0x10000 + random.bounded(0x100000));
    }
}

// Bytes as files come: ASCII, every kind of line end, stray high bytes,
// well-formed UTF-8, byte order marks and charset declarations, in any mix.
QByteArray randomFileBytes(QRandomGenerator &random)
{
    QByteArray bytes;
    if (random.bounded(6) == 0)
        bytes += "\xEF\xBB\xBF";
    const int pieces = random.bounded(24);
    const int style = random.bounded(3); // only ASCII, ASCII and UTF-8, anything
    for (int i = 0; i < pieces; ++i) {
        switch (random.bounded(style == 2 ? 9 : style == 1 ? 8 : 6)) {
        case 0: bytes += char('a' + random.bounded(26)); break;
        case 1: bytes += "\r\n"; break;
        case 2: bytes += '\n'; break;
        case 3: bytes += '\r'; break;
        case 4: bytes += char(random.bounded(0x80)); break;
        case 5: bytes += random.bounded(2) ? " charset=iso-8859-1 " : " charset=utf-8 "; break;
        case 6: appendUtf8(bytes, randomCodePoint(random)); break;
        case 7: bytes += "\xEF\xBB\xBF"; break;
        default: bytes += char(0x80 + random.bounded(0x80)); break;
        }
    }
    return bytes;
}

// Text as it is typed: any character and line breaks (a text pane holds no
// carriage returns).
QString randomTypedText(QRandomGenerator &random)
{
    QString text;
    const int pieces = random.bounded(24);
    for (int i = 0; i < pieces; ++i) {
        switch (random.bounded(8)) {
        case 0: text += QChar(char16_t('a' + random.bounded(26))); break;
        case 1: text += u'\n'; break;
        case 2: text += QStringLiteral("\n\n"); break;
        case 3: text += QChar(char16_t(0xA0 + random.bounded(0x60))); break; // Latin-1
        case 4: text += QStringLiteral("€„Šœ"); break;
        case 5: text += QChar(char16_t(0x80 + random.bounded(0x20))); break; // C1 controls
        default: {
            const char32_t point = randomCodePoint(random);
            text += QString::fromUcs4(&point, 1);
            break;
        }
        }
    }
    return text;
}

bool hasHighBytes(const QByteArray &bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char byte) { return (byte & 0x80) != 0; });
}

DocumentFormat randomFormat(QRandomGenerator &random)
{
    static constexpr TextEncoding encodings[] = {Utf8, Utf8WithBom, Windows1252};
    static constexpr LineEnds lineEnds[] = {CrLf, Lf, Cr};
    return {encodings[random.bounded(3)], lineEnds[random.bounded(3)], random.bounded(2) == 1};
}

// The characters of Windows-1252 as an independent decoder sees them.
QSet<char32_t> windows1252Characters(QStringDecoder &decoder)
{
    QSet<char32_t> characters;
    for (int byte = 0; byte < 256; ++byte) {
        const QString character = decoder.decode(QByteArray(1, char(byte)));
        characters.insert(character.at(0).unicode());
    }
    return characters;
}

} // namespace

// Bytes to text and back, the new-page skeleton and where it is written.
class TestDocumentCodec final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsFilesAndWritesThemBack_data();
    void readsFilesAndWritesThemBack();
    void writesTypedText_data();
    void writesTypedText();
    void lineEndTypedAtTheEndOfAFileWithoutOne();
    void windows1252MatchesAnIndependentDecoder();
    void everyFileInOneStyleWritesBackUnchanged();
    void typedTextReadsBack();
    void newPageBytes();
    void newPageReadsBackAsTheSkeleton();
    void newPagePath_data();
    void newPagePath();
};

void TestDocumentCodec::readsFilesAndWritesThemBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<LineEnds>("lineEnds");
    QTest::addColumn<bool>("finalLineEnd");
    QTest::addColumn<QByteArray>("writtenBack"); // empty: the bytes read

    QTest::newRow("UTF-8 SVG with BOM")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg><text>\xC3\xA4\xE2\x86\x92</text></svg>\n")
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg><text>ä→</text></svg>")
        << Utf8WithBom << Lf << true << QByteArray();
    QTest::newRow("Latin-1 HTML with umlauts")
        << QByteArray("<P>Gr\xF6\xDF" "e \xFC" "ber \xC4pfel</P>\r\n<P>x</P>\r\n")
        << QStringLiteral("<P>Größe über Äpfel</P>\n<P>x</P>") << Windows1252 << CrLf << true << QByteArray();
    QTest::newRow("UTF-8 HTML declaring iso-8859-1 is still UTF-8")
        << QByteArray("<meta charset=iso-8859-1>\xC3\xBC\n")
        << QStringLiteral("<meta charset=iso-8859-1>ü") << Utf8 << Lf << true << QByteArray();
    QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\nb") << Utf8 << CrLf << true << QByteArray();
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringLiteral("a\nb") << Utf8 << Lf << true << QByteArray();
    QTest::newRow("mixed, mostly CRLF") << QByteArray("a\r\nb\nc\r\n") << QStringLiteral("a\nb\nc") << Utf8
                                        << CrLf << true << QByteArray("a\r\nb\r\nc\r\n");
    QTest::newRow("mixed, mostly LF") << QByteArray("a\nb\r\nc\n") << QStringLiteral("a\nb\nc") << Utf8 << Lf
                                      << true << QByteArray("a\nb\nc\n");
    QTest::newRow("lone CR in a CRLF file") << QByteArray("a\rb\r\n") << QStringLiteral("a\nb") << Utf8 << CrLf
                                            << true << QByteArray("a\r\nb\r\n");
    QTest::newRow("CR before a CRLF") << QByteArray("a\r\r\n") << QStringLiteral("a\n") << Utf8 << CrLf << true
                                      << QByteArray("a\r\n\r\n");
    QTest::newRow("only CRs") << QByteArray("a\rb\r") << QStringLiteral("a\nb") << Utf8 << Cr << true << QByteArray();
    QTest::newRow("CRs, no final line end") << QByteArray("a\rb") << QStringLiteral("a\nb") << Utf8 << Cr << false << QByteArray();
    QTest::newRow("line separator is a character")
        << QByteArray("a\xE2\x80\xA8" "b\n") << QStringLiteral("a\u2028b") << Utf8 << Lf << true << QByteArray();
    QTest::newRow("no final line end, CRLF")
        << QByteArray("a\r\nb") << QStringLiteral("a\nb") << Utf8 << CrLf << false << QByteArray();
    QTest::newRow("no final line end, LF") << QByteArray("a\nb") << QStringLiteral("a\nb") << Utf8 << Lf << false << QByteArray();
    QTest::newRow("only one final line end is taken")
        << QByteArray("a\r\n\r\n") << QStringLiteral("a\n") << Utf8 << CrLf << true << QByteArray();
    QTest::newRow("empty file") << QByteArray() << QString() << Utf8 << Lf << false << QByteArray();
    QTest::newRow("a single line end") << QByteArray("\r\n") << QString() << Utf8 << CrLf << true << QByteArray();
    QTest::newRow("NUL bytes") << QByteArrayLiteral("a\0b") << QStringLiteral("a\0b") << Utf8 << Lf << false << QByteArray();
    QTest::newRow("the five undefined bytes")
        << QByteArray("\x81\x8D\x8F\x90\x9D")
        << QStringLiteral("\u0081\u008D\u008F\u0090\u009D") << Windows1252 << Lf << false << QByteArray();
    QTest::newRow("euro is 0x80") << QByteArray("\x80 5") << QStringLiteral("€ 5") << Windows1252 << Lf << false << QByteArray();
    QTest::newRow("BOM alone") << QByteArray("\xEF\xBB\xBF") << QString() << Utf8WithBom << Lf << false << QByteArray();
    QTest::newRow("a second BOM is text")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a") << QStringLiteral("\uFEFFa") << Utf8WithBom << Lf << false << QByteArray();
    QTest::newRow("BOM before bytes that are not UTF-8")
        << QByteArray("\xEF\xBB\xBF\xFC") << QStringLiteral("ï»¿ü") << Windows1252 << Lf << false << QByteArray();
    QTest::newRow("overlong UTF-8") << QByteArray("\xC0\xAF") << QStringLiteral("À¯") << Windows1252 << Lf << false << QByteArray();
    QTest::newRow("UTF-8 of a surrogate")
        << QByteArray("\xED\xA0\x80") << QStringLiteral("í\u00A0€") << Windows1252 << Lf << false << QByteArray();
    QTest::newRow("UTF-8 cut short") << QByteArray("a\xC3") << QStringLiteral("aÃ") << Windows1252 << Lf << false << QByteArray();
    // Typed into a Windows-1252 file, "Ã¤" gives the bytes of a UTF-8 "ä".
    QTest::newRow("Windows-1252 bytes that are also UTF-8")
        << QByteArray("<p>\xC3\xA4</p>") << QStringLiteral("<p>ä</p>") << Utf8 << Lf << false << QByteArray();
    QTest::newRow("astral UTF-8")
        << QByteArray("\xF0\x9F\x98\x80") << QString::fromUcs4(U"\U0001F600", 1) << Utf8 << Lf << false << QByteArray();
    QTest::newRow("ASCII declaring iso-8859-1")
        << QByteArray("<META CONTENT=\"text/html; charset=ISO-8859-1\">\r\n")
        << QStringLiteral("<META CONTENT=\"text/html; charset=ISO-8859-1\">") << Windows1252 << CrLf << true
        << QByteArray();
    QTest::newRow("ASCII declaring windows-1252 quoted")
        << QByteArray("<meta charset='windows-1252'>") << QStringLiteral("<meta charset='windows-1252'>")
        << Windows1252 << Lf << false << QByteArray();
    QTest::newRow("ASCII declaring latin1 after blanks")
        << QByteArray("charset=  latin1;") << QStringLiteral("charset=  latin1;") << Windows1252 << Lf << false
        << QByteArray();
    QTest::newRow("ASCII SVG declaring ISO-8859-1")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") << Windows1252 << Lf << false << QByteArray();
    QTest::newRow("ASCII declaring iso-8859-15")
        << QByteArray("charset=iso-8859-15") << QStringLiteral("charset=iso-8859-15") << Utf8 << Lf << false << QByteArray();
    QTest::newRow("ASCII declaring utf-8")
        << QByteArray("<meta charset=\"utf-8\">") << QStringLiteral("<meta charset=\"utf-8\">") << Utf8 << Lf << false << QByteArray();
}

void TestDocumentCodec::readsFilesAndWritesThemBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(LineEnds, lineEnds);
    QFETCH(bool, finalLineEnd);
    QFETCH(QByteArray, writtenBack);

    const DecodedDocument document = decodeDocument(bytes);
    QCOMPARE(codePointsOf(document.text), codePointsOf(text));
    QCOMPARE(document.format.encoding, encoding);
    QCOMPARE(document.format.lineEnds, lineEnds);
    QCOMPARE(document.format.finalLineEnd, finalLineEnd);
    QCOMPARE(hexOf(encodeDocument(document.text, document.format)), hexOf(writtenBack.isEmpty() ? bytes : writtenBack));
}

void TestDocumentCodec::writesTypedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<LineEnds>("lineEnds");
    QTest::addColumn<bool>("finalLineEnd");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("new document") << QStringLiteral("a\nä\n") << Windows1252 << CrLf << true
                                  << QByteArray("a\r\n\xE4\r\n\r\n");
    QTest::newRow("arrow in 1252 is a reference")
        << QStringLiteral("a→b") << Windows1252 << CrLf << true << QByteArray("a&#8594;b\r\n");
    QTest::newRow("astral in 1252 is one reference")
        << QString::fromUcs4(U"x\U0001F600", 2) << Windows1252 << Lf << false << QByteArray("x&#128512;");
    QTest::newRow("euro in 1252") << QStringLiteral("5 €") << Windows1252 << Lf << false << QByteArray("5 \x80");
    QTest::newRow("C1 control that 1252 lacks")
        << QStringLiteral("\u0080") << Windows1252 << Lf << false << QByteArray("&#128;");
    QTest::newRow("undefined 1252 byte") << QStringLiteral("\u008D") << Windows1252 << Lf << false
                                         << QByteArray("\x8D");
    QTest::newRow("lone surrogate in 1252")
        << QString(QChar(0xD800)) + u'x' << Windows1252 << Lf << false << QByteArray("&#65533;x");
    QTest::newRow("lone low surrogate in 1252")
        << u'x' + QString(QChar(0xDC00)) << Windows1252 << Lf << false << QByteArray("x&#65533;");
    QTest::newRow("lone surrogate in UTF-8")
        << QString(QChar(0xDBFF)) << Utf8 << Lf << false << QByteArray("\xEF\xBF\xBD");
    QTest::newRow("UTF-8 keeps its BOM")
        << QStringLiteral("ä→") << Utf8WithBom << Lf << true << QByteArray("\xEF\xBB\xBF\xC3\xA4\xE2\x86\x92\n");
    QTest::newRow("CR lines") << QStringLiteral("a\nb\n") << Utf8 << Cr << true << QByteArray("a\rb\r\r");
    QTest::newRow("empty text with a final line end") << QString() << Utf8 << CrLf << true << QByteArray("\r\n");
}

void TestDocumentCodec::writesTypedText()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(LineEnds, lineEnds);
    QFETCH(bool, finalLineEnd);
    QFETCH(QByteArray, bytes);
    QCOMPARE(hexOf(encodeDocument(text, {encoding, lineEnds, finalLineEnd})), hexOf(bytes));
}

// The line end typed last cannot be told from a final line end: the file
// then reads back as one with a final line end, and saving it unedited
// still writes the same bytes.
void TestDocumentCodec::lineEndTypedAtTheEndOfAFileWithoutOne()
{
    const QByteArray saved = encodeDocument(QStringLiteral("a\n"), {Utf8, CrLf, false});
    QCOMPARE(saved, QByteArray("a\r\n"));
    const DecodedDocument reopened = decodeDocument(saved);
    QCOMPARE(reopened.text, QStringLiteral("a"));
    QVERIFY(reopened.format.finalLineEnd);
    QCOMPARE(encodeDocument(reopened.text, reopened.format), saved);
}

void TestDocumentCodec::windows1252MatchesAnIndependentDecoder()
{
    QStringDecoder reference("windows-1252");
    if (!reference.isValid())
        QSKIP("Qt was built without a windows-1252 codec to compare with");
    for (int byte = 0x80; byte < 0x100; ++byte) {
        const QByteArray bytes(1, char(byte));
        const QString expected = reference.decode(bytes);
        const DecodedDocument document = decodeDocument(bytes);
        QVERIFY2(document.text == expected, qPrintable(QStringLiteral("byte %1: %2 instead of %3")
                     .arg(byte, 0, 16).arg(codePointsOf(document.text), codePointsOf(expected))));
        QCOMPARE(encodeDocument(expected, {Windows1252, Lf, false}), bytes);
    }
}

// Any bytes whose line ends are all of one style come back unchanged; with
// mixed line ends the text comes back in the dominant style and stays so
// (unedited text keeps its bytes in Document, above the codec).
void TestDocumentCodec::everyFileInOneStyleWritesBackUnchanged()
{
    QRandomGenerator random(20240611);
    QSet<int> encodingsSeen;
    QSet<int> lineEndsSeen;
    int mixed = 0;
    for (int i = 0; i < 5000; ++i) {
        const QByteArray bytes = randomFileBytes(random);
        const DecodedDocument document = decodeDocument(bytes);
        const QByteArray written = encodeDocument(document.text, document.format);
        QByteArray rest = bytes;
        const bool crLf = rest.contains("\r\n");
        rest.replace("\r\n", "");
        const int styles = int(crLf) + int(rest.contains('\n')) + int(rest.contains('\r'));
        if (styles > 1) {
            ++mixed;
            const DecodedDocument again = decodeDocument(written);
            if (again.text != document.text || !(again.format == document.format)
                || encodeDocument(again.text, again.format) != written)
                QFAIL(qPrintable(QStringLiteral("%1\nnot stable after\n%2").arg(hexOf(bytes), hexOf(written))));
        } else if (written != bytes) {
            QFAIL(qPrintable(QStringLiteral("%1\nwritten back as\n%2").arg(hexOf(bytes), hexOf(written))));
        }
        encodingsSeen.insert(int(document.format.encoding));
        lineEndsSeen.insert(int(document.format.lineEnds));
    }
    QCOMPARE(encodingsSeen.size(), 3);
    QCOMPARE(lineEndsSeen.size(), 3);
    QVERIFY(mixed > 100);
}

// Characters that the file's encoding holds come back as themselves; in a
// Windows-1252 file the others come back as their character references.
void TestDocumentCodec::typedTextReadsBack()
{
    QStringDecoder reference("windows-1252");
    if (!reference.isValid())
        QSKIP("Qt was built without a windows-1252 codec to compare with");
    const QSet<char32_t> held = windows1252Characters(reference);

    QRandomGenerator random(4711);
    for (int i = 0; i < 3000; ++i) {
        QString text = randomTypedText(random);
        const DocumentFormat format = randomFormat(random);
        if (!format.finalLineEnd && text.endsWith(u'\n'))
            text += u'x';
        QString expected = text;
        if (format.encoding == Windows1252) {
            expected.clear();
            for (const char32_t point : text.toUcs4())
                expected += held.contains(point) ? QString::fromUcs4(&point, 1)
                                                 : QStringLiteral("&#%1;").arg(uint(point));
        }
        const QByteArray bytes = encodeDocument(text, format);
        // Windows-1252 bytes that happen to form UTF-8 read back as UTF-8
        // (see "Windows-1252 bytes that are also UTF-8" above).
        if (format.encoding == Windows1252 && QByteArrayView(bytes).isValidUtf8() && hasHighBytes(bytes))
            continue;
        const DecodedDocument document = decodeDocument(bytes);
        if (document.text != expected)
            QFAIL(qPrintable(QStringLiteral("%1 written as %2 read back as %3")
                                 .arg(codePointsOf(text), hexOf(bytes), codePointsOf(document.text))));
        QCOMPARE(encodeDocument(document.text, document.format), bytes);
    }
}

void TestDocumentCodec::newPageBytes()
{
    const QByteArray expected =
        "<HTML>\r\n"
        "<HEAD>\r\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">\r\n"
        "<META NAME=\"Author\" CONTENT=\"...\">\r\n"
        "<META NAME=\"GENERATOR\" CONTENT=\"Kalkora 6.1\">\r\n"
        "<TITLE>...</TITLE>\r\n"
        "</HEAD>\r\n"
        " <BODY BGCOLOR = \"#FFFFFF\">\r\n"
        " \r\n"
        " </BODY>\r\n"
        " </HTML>\r\n"
        "\r\n";
    QCOMPARE(encodeDocument(newPageSkeleton(), DocumentFormat{}), expected);
}

// Reopening neu.htm gives the skeleton again, in the code page it declares.
void TestDocumentCodec::newPageReadsBackAsTheSkeleton()
{
    const DecodedDocument document = decodeDocument(encodeDocument(newPageSkeleton(), DocumentFormat{}));
    QCOMPARE(document.text, newPageSkeleton());
    QCOMPARE(document.format, DocumentFormat{});
}

void TestDocumentCodec::newPagePath_data()
{
    QTest::addColumn<QString>("currentDir");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder") << "/home/a" << "/home/a/neu.htm";
    QTest::newRow("root") << "/" << "/neu.htm";
    QTest::newRow("trailing separator") << "/home/a/" << "/home/a/neu.htm";
    QTest::newRow("drive root") << "D:\\" << "D:\\neu.htm";
    QTest::newRow("network share keeps its two separators") << "//server/share" << "//server/share/neu.htm";
}

void TestDocumentCodec::newPagePath()
{
    QFETCH(QString, currentDir);
    QFETCH(QString, path);
    QCOMPARE(browser::newPagePath(currentDir), QDir::toNativeSeparators(path));
}

QTEST_APPLESS_MAIN(TestDocumentCodec)
#include "tst_documentcodec.moc"
