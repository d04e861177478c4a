#pragma once

#include "panefinder.h"
#include "runmatches.h"

#include <QList>

namespace webpane {

class LitePageView;

// Finding text in the light pane's page: every match is marked, the current
// one stands apart and is scrolled into view; a new layout (another width
// or zoom) finds the matches again and keeps the current one. A search hit
// may ask for other words to be marked beside its text: they are, as long
// as that text is searched.
class LiteFinder final : public PaneFinder {
    Q_OBJECT
public:
    LiteFinder(QWidget &pane, LitePageView &view, QBoxLayout &column);

    int currentMatch() const override { return m_current + 1; }
    int matchCount() const override { return int(m_matches.size()); }

private:
    void find(const QString &text, bool backward) override;
    void startAnew() override { m_text.clear(); }
    void clearMarks() override;
    void markAlso(const QString &text, const QStringList &words) override;
    void otherDocumentShown() override;
    void findAnew(const QString &text);
    int firstMatchInView() const;
    void matchAgain();
    void showMatches();
    void scrollToCurrent();
    void forgetMatches();
    void findAlso(const QList<RunText> &texts);

    LitePageView &m_view;
    QString m_text;            // what the matches are of
    QList<RunMatch> m_matches; // in the page as laid out now
    int m_current = -1;        // index into m_matches
    QString m_alsoFor;         // the text the other words are marked with
    QStringList m_also;
    QList<RunMatch> m_alsoMatches; // theirs, none inside a match of the text
    bool m_marked = false;     // the matches are drawn on the page
};

} // namespace webpane
