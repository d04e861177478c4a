#pragma once

#include "sourcesyntax.h"

#include <QElapsedTimer>
#include <QPalette>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>

#include <array>
#include <functional>

namespace browser {

// Colours the text pane's source by SourceLanguage, in colours taken from
// the palette so that they read on light and dark backgrounds.
//
// A large document is coloured in steps: each pass colours for a few
// milliseconds, the blocks after that keep their old colours and are done
// in the background, top to bottom, between the user's keys. So opening a
// big file or typing a "<!--" at its top never holds up the window.
class SourceHighlighter final : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SourceHighlighter(QTextDocument *document);

    void setLanguage(SourceLanguage language);
    // Replaces the whole text by `replace`, coloured as `language`: the
    // first screenful at once, the rest in the background.
    void replaceText(SourceLanguage language, const std::function<void()> &replace);
    SourceLanguage language() const { return m_language; }

    void setPalette(const QPalette &palette);

    // True while some blocks still wait for their colours.
    bool isColouring() const { return !m_waiting.isNull(); }

    // The format of each role in the current palette.
    QTextCharFormat format(SyntaxRole role) const;

    // Lines longer than this stay uncoloured (they would slow every key).
    static constexpr int longestColouredLine = 20000;

protected:
    void highlightBlock(const QString &text) override;

private:
    bool waitsForColours(const QTextBlock &block) const;
    bool passIsOverBudget();
    void keepOldColours(const QTextBlock &block);
    void colour(const QString &text);
    void markColoured(const QTextBlock &block);
    void colourInBackground();

    SourceLanguage m_language = SourceLanguage::Plain;
    std::array<QTextCharFormat, 10> m_formats;
    // The first block whose colours are still to be done; null when all are.
    QTextCursor m_waiting;
    QElapsedTimer m_passClock;
    bool m_passOpen = false;
    bool m_inBackground = false;
    QTimer m_background;
};

} // namespace browser
