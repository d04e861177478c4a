// The bundled pages read well in the light and the dark colour scheme: text
// stands out from what is behind it by at least 4.5:1 (large headings 3:1),
// and the lines and labels of the drawings from the white they are drawn
// on by 3:1 and 4.5:1 (the contrast of WCAG 2.1, level AA).

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour as a stylesheet writes it; none for "none", "inherit", … .
std::optional<QColor> colourOf(QString value)
{
    value = value.trimmed();
    static const QRegularExpression first(QStringLiteral(R"(^(#[0-9a-fA-F]{3,6}\b|rgb\([^)]*\)|[a-zA-Z]+))"));
    const QRegularExpressionMatch m = first.match(value);
    if (!m.hasMatch())
        return std::nullopt;
    const QString token = m.captured(1);
    if (token.startsWith(u"rgb(")) {
        const QStringList parts = token.mid(4, token.size() - 5).split(u',');
        if (parts.size() != 3)
            return std::nullopt;
        return QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt());
    }
    if (QColor::isValidColorName(token) && !token.startsWith(u"trans"))
        return QColor::fromString(token);
    return std::nullopt;
}

struct Declarations {
    std::optional<QColor> colour;
    std::optional<QColor> background;
};

using Sheet = QHash<QString, Declarations>; // one selector (no commas) → its colours

void addRules(Sheet &sheet, const QString &rules)
{
    static const QRegularExpression rule(QStringLiteral(R"(([^{}]+)\{([^{}]*)\})"));
    static const QRegularExpression colour(QStringLiteral(R"((?:^|;)\s*color\s*:\s*([^;]+))"));
    static const QRegularExpression background(QStringLiteral(R"((?:^|;)\s*background(?:-color)?\s*:\s*([^;]+))"));
    for (auto it = rule.globalMatch(rules); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString body = m.captured(2);
        for (QString selector : m.captured(1).split(u',')) {
            selector = selector.simplified();
            Declarations &d = sheet[selector];
            if (const auto c = colour.match(body); c.hasMatch())
                d.colour = colourOf(c.captured(1));
            if (const auto b = background.match(body); b.hasMatch())
                d.background = colourOf(b.captured(1));
        }
    }
}

// The sheet as one colour scheme sees it: the rules outside any @media, and
// those of the scheme's own @media block over them.
Sheet sheetFor(QString css, bool dark)
{
    static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    css.remove(comment);
    QString plain;
    QString scheme;
    for (qsizetype at = 0; at < css.size();) {
        const qsizetype media = css.indexOf(u"@media", at);
        plain += css.mid(at, (media < 0 ? css.size() : media) - at);
        if (media < 0)
            break;
        const qsizetype open = css.indexOf(u'{', media);
        int depth = 1;
        qsizetype close = open + 1;
        for (; close < css.size() && depth > 0; ++close)
            depth += css[close] == u'{' ? 1 : css[close] == u'}' ? -1 : 0;
        if (css.mid(media, open - media).contains(u"prefers-color-scheme: dark") && dark)
            scheme += css.mid(open + 1, close - open - 2);
        at = close;
    }
    Sheet sheet;
    addRules(sheet, plain);
    Sheet over;
    addRules(over, scheme);
    for (auto it = over.begin(); it != over.end(); ++it) {
        if (it->colour)
            sheet[it.key()].colour = it->colour;
        if (it->background)
            sheet[it.key()].background = it->background;
    }
    return sheet;
}

QStringList filesIn(const QString &pattern)
{
    QStringList files;
    for (const QString &folder : {QStringLiteral("Formel"), QStringLiteral("HTML")}) {
        const QDir dir(QStringLiteral(KALKORA_CONTENT_DIR "/") + folder);
        for (const QString &name : dir.entryList({pattern}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    return files;
}

QString read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestContrast final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textStandsOutInBothSchemes_data();
    void textStandsOutInBothSchemes();
    void drawingsStandOutFromTheirWhite_data();
    void drawingsStandOutFromTheirWhite();
};

void TestContrast::textStandsOutInBothSchemes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("dark");
    const QStringList sheets = filesIn(QStringLiteral("*.css"));
    QVERIFY(sheets.size() >= 2);
    for (const QString &path : sheets)
        for (bool dark : {false, true})
            QTest::addRow("%s, %s", qPrintable(QFileInfo(path).fileName()), dark ? "dunkel" : "hell") << path << dark;
}

// Every colour of text against the background it stands on: its own, that
// of the class it is written with (".sieb .v2" on ".v2"), else the page's;
// every background against the page's text colour.
void TestContrast::textStandsOutInBothSchemes()
{
    QFETCH(QString, path);
    QFETCH(bool, dark);
    const Sheet sheet = sheetFor(read(path), dark);
    const Declarations body = sheet.value(QStringLiteral("body"));
    QVERIFY(body.colour && body.background);
    QStringList faults;
    const auto check = [&](const QString &selector, const QColor &ink, const QColor &paper) {
        const bool large = selector == u"h1" || selector == u"h2";
        const double needed = large ? 3.0 : 4.5;
        const double ratio = contrast(ink, paper);
        if (ratio < needed)
            faults << QStringLiteral("%1: %2 auf %3 = %4:1").arg(selector, ink.name(), paper.name()).arg(ratio, 0, 'f', 2);
    };
    for (auto it = sheet.begin(); it != sheet.end(); ++it) {
        if (it.key() == u"img" || it.key().endsWith(u" img") || it.key().startsWith(u"img."))
            continue; // a picture's ground, under no text
        std::optional<QColor> paper = it->background;
        if (!paper) {
            for (auto other = sheet.begin(); other != sheet.end() && !paper; ++other) {
                if (other->background && it.key() != other.key() && it.key().endsWith(u' ' + other.key()))
                    paper = other->background;
            }
        }
        if (it->colour)
            check(it.key(), *it->colour, paper.value_or(*body.background));
        else if (it->background)
            check(it.key(), *body.colour, *it->background);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestContrast::drawingsStandOutFromTheirWhite_data()
{
    QTest::addColumn<QString>("path");
    const QStringList drawings = filesIn(QStringLiteral("*.svg"));
    QVERIFY(!drawings.isEmpty());
    for (const QString &path : drawings)
        QTest::addRow("%s", qPrintable(QFileInfo(path).fileName())) << path;
}

// A drawing stands on white in both schemes (the pages give it a white
// ground). Its lines need 3:1 and its labels 4.5:1; areas are shading, and a
// grid behind the drawing ("gitter") carries nothing of its own.
void TestContrast::drawingsStandOutFromTheirWhite()
{
    QFETCH(QString, path);
    const QString svg = read(path);
    const QColor white(Qt::white);
    QStringList faults;
    const auto check = [&](const QString &what, const QString &value, double needed) {
        const std::optional<QColor> ink = colourOf(value);
        if (ink && contrast(*ink, white) < needed)
            faults << QStringLiteral("%1: %2 = %3:1").arg(what, ink->name()).arg(contrast(*ink, white), 0, 'f', 2);
    };
    static const QRegularExpression rule(QStringLiteral(R"(([^{}<>]+)\{([^{}]*)\})"));
    static const QRegularExpression stroke(QStringLiteral(R"((?:^|;)\s*stroke\s*:\s*([^;]+))"));
    static const QRegularExpression fill(QStringLiteral(R"((?:^|;)\s*fill\s*:\s*([^;]+))"));
    const qsizetype styleStart = svg.indexOf(u"<style");
    const QString style = styleStart < 0 ? QString() : svg.mid(styleStart, svg.indexOf(u"</style>") - styleStart);
    for (auto it = rule.globalMatch(style.mid(style.indexOf(u'>') + 1)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString selector = m.captured(1).simplified();
        if (selector.contains(u"gitter"))
            continue;
        if (const auto s = stroke.match(m.captured(2)); s.hasMatch())
            check(selector + QStringLiteral(" (Linie)"), s.captured(1), 3.0);
        // A label: a rule for text, or for a class that text is written in.
        const QString cls = selector.section(u'.', 1, 1);
        const bool label = selector.startsWith(u"text")
                           || (!cls.isEmpty() && svg.contains(QStringLiteral("<text class=\"%1").arg(cls)));
        if (const auto f = fill.match(m.captured(2)); f.hasMatch() && label)
            check(selector + QStringLiteral(" (Beschriftung)"), f.captured(1), 4.5);
    }
    static const QRegularExpression strokeAttribute(QStringLiteral(R"(\bstroke="([^"]+)\")"));
    for (auto it = strokeAttribute.globalMatch(svg); it.hasNext();)
        check(QStringLiteral("stroke=\"…\""), it.next().captured(1), 3.0);
    static const QRegularExpression textFill(QStringLiteral(R"(<text\b[^>]*\bfill="([^"]+)\")"));
    for (auto it = textFill.globalMatch(svg); it.hasNext();)
        check(QStringLiteral("<text fill=\"…\">"), it.next().captured(1), 4.5);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(TestContrast)
#include "tst_contrast.moc"
