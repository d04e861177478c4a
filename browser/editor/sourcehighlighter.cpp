#include "sourcehighlighter.h"

#include <QTextDocument>
#include <QTextLayout>

namespace browser {

namespace {

// How long one pass may colour before the rest waits for the background,
// and how long one background step takes.
constexpr int passBudgetMs = 15;
constexpr int backgroundStepMs = 8;

QColor mixed(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(a.redF() * share + b.redF() * (1 - share), a.greenF() * share + b.greenF() * (1 - share),
                            a.blueF() * share + b.blueF() * (1 - share));
}

// A hue at a lightness that stands off the text background.
QColor hueOn(int hue, const QPalette &palette)
{
    const bool darkBackground = palette.color(QPalette::Base).lightness() < 128;
    return QColor::fromHsl(hue, 190, darkBackground ? 175 : 85);
}

QTextCharFormat coloured(const QColor &colour, bool bold = false, bool italic = false)
{
    QTextCharFormat format;
    format.setForeground(colour);
    if (bold)
        format.setFontWeight(QFont::Bold);
    if (italic)
        format.setFontItalic(true);
    return format;
}

} // namespace

SourceHighlighter::SourceHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
{
    m_background.setSingleShot(true);
    m_background.setInterval(0);
    connect(&m_background, &QTimer::timeout, this, &SourceHighlighter::colourInBackground);
    setPalette(QPalette());
}

void SourceHighlighter::setLanguage(SourceLanguage language)
{
    if (language == m_language)
        return;
    m_language = language;
    rehighlight();
}

// QSyntaxHighlighter answers a change by colouring every block it touched
// at once, which for a new text of 20 MB means a layout object for each of
// its lines before the window may paint. So the new text goes in past the
// highlighter, and the colours follow from the top in steps. Should the
// connection ever not be found, the text is coloured the usual way.
void SourceHighlighter::replaceText(SourceLanguage language, const std::function<void()> &replace)
{
    m_language = language;
    m_waiting = QTextCursor();
    const char *change = SIGNAL(contentsChange(int, int, int));
    const char *reformat = SLOT(_q_reformatBlocks(int, int, int));
    const bool detached = disconnect(document(), change, this, reformat);
    replace();
    if (!detached)
        return;
    connect(document(), change, this, reformat);
    if (m_language == SourceLanguage::Plain)
        return;
    m_waiting = QTextCursor(document());
    colourInBackground(); // the first screenful now, before the window paints
}

void SourceHighlighter::setPalette(const QPalette &palette)
{
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    const auto at = [this](SyntaxRole role) -> QTextCharFormat & { return m_formats[size_t(role)]; };
    at(SyntaxRole::Tag) = coloured(hueOn(215, palette));
    at(SyntaxRole::AttributeName) = coloured(hueOn(25, palette));
    at(SyntaxRole::AttributeValue) = coloured(hueOn(130, palette));
    at(SyntaxRole::Comment) = coloured(mixed(text, base, 0.55), false, true);
    at(SyntaxRole::Entity) = coloured(hueOn(290, palette));
    at(SyntaxRole::Keyword) = coloured(hueOn(290, palette), true);
    at(SyntaxRole::NodeType) = coloured(hueOn(215, palette), true);
    at(SyntaxRole::FieldName) = coloured(hueOn(25, palette));
    at(SyntaxRole::Number) = coloured(hueOn(185, palette));
    at(SyntaxRole::String) = coloured(hueOn(130, palette));
    if (document() && !document()->isEmpty() && m_language != SourceLanguage::Plain)
        rehighlight();
}

QTextCharFormat SourceHighlighter::format(SyntaxRole role) const
{
    return m_formats[size_t(role)];
}

void SourceHighlighter::highlightBlock(const QString &text)
{
    const QTextBlock block = currentBlock();
    if (waitsForColours(block)) {
        keepOldColours(block);
        return;
    }
    if (passIsOverBudget()) {
        m_waiting = QTextCursor(block);
        m_background.start();
        keepOldColours(block);
        return;
    }
    colour(text);
    markColoured(block);
}

bool SourceHighlighter::waitsForColours(const QTextBlock &block) const
{
    return !m_waiting.isNull() && block.position() > m_waiting.block().position();
}

// A pass is everything coloured in one turn of the event loop.
bool SourceHighlighter::passIsOverBudget()
{
    if (!m_passOpen) {
        m_passOpen = true;
        m_passClock.start();
        QMetaObject::invokeMethod(this, [this] { m_passOpen = false; }, Qt::QueuedConnection);
    }
    return m_passClock.elapsed() > (m_inBackground ? backgroundStepMs : passBudgetMs);
}

// A block not coloured now keeps its state and its colours as they were,
// so the pass stops here instead of running down the whole document.
void SourceHighlighter::keepOldColours(const QTextBlock &block)
{
    if (const QTextLayout *layout = block.layout()) {
        for (const QTextLayout::FormatRange &range : layout->formats())
            setFormat(range.start, range.length, range.format);
    }
}

void SourceHighlighter::colour(const QString &text)
{
    if (m_language == SourceLanguage::Plain || text.size() > longestColouredLine) {
        setCurrentBlockState(qMax(previousBlockState(), 0));
        return;
    }
    const LineSyntax line = sourceLine(m_language, text, previousBlockState());
    for (const SyntaxSpan &span : line.spans)
        setFormat(span.start, span.length, m_formats[size_t(span.role)]);
    setCurrentBlockState(line.endState);
}

void SourceHighlighter::markColoured(const QTextBlock &block)
{
    if (m_waiting.isNull() || m_waiting.block() != block)
        return;
    const QTextBlock next = block.next();
    if (next.isValid())
        m_waiting.setPosition(next.position());
    else
        m_waiting = QTextCursor();
}

void SourceHighlighter::colourInBackground()
{
    m_inBackground = true;
    m_passOpen = false;
    while (!m_waiting.isNull() && !passIsOverBudget())
        rehighlightBlock(m_waiting.block());
    m_inBackground = false;
    if (!m_waiting.isNull())
        m_background.start();
}

} // namespace browser
