#pragma once

#include "litecontainer.h"
#include "pageparts.h"
#include "runmatches.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QRect>
#include <QString>
#include <QUrl>

#include <vector>

namespace webpane {

// A piece of the document's text as laid out: a word or a space, with its
// box in document coordinates (CSS pixels) and the font it is drawn in.
struct TextRun {
    QString text;
    QRect box;
    QFont font;
};

// The light pane's page area: lays the document out to its width, scrolls
// it, draws the part exposed, follows the mouse over links and lets the
// reader select text and copy it.
class LitePageView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LitePageView(QWidget *parent = nullptr);
    ~LitePageView() override;

    // Shows a page's text as the document at `url` (for relative names).
    void setDocument(const QString &html, const QUrl &url);
    bool hasDocument() const { return m_document != nullptr; }
    // Lays the documents set after this out for paper (print styles).
    void setPrintMedia(bool print) { m_container.setPrintMedia(print); }
    // The laid-out document, for the pane's own parts (printing).
    const litehtml::document::ptr &document() const { return m_document; }
    QString title() const { return m_container.caption(); }

    // Scrolls the element with this id (or the anchor with this name) to
    // the top; an empty name scrolls to the page's top. False when the
    // page has no such element (then the view stays).
    bool scrollToAnchor(const QString &name);
    // Lets go of the anchor: further layouts keep the scroll position.
    void releaseAnchor();
    int scrollY() const;
    void setScrollY(int y);

    // Draws the part `area` (document coordinates) of the document at the
    // painter's origin, enlarged by `scale`: the one painting entry point
    // for the screen, printing and highlights.
    void paintDocument(QPainter &painter, const QRectF &area, qreal scale);
    // The document's size in CSS pixels as laid out.
    QSize documentSize() const;

    // The document's text pieces in reading order, with their boxes.
    const std::vector<TextRun> &textRuns() const { return m_runs; }
    // The document's text (lines end with "\n").
    QString plainText() const;
    // The headings, links, pictures and tables, in document order.
    const std::vector<PagePart> &parts() const { return m_parts; }
    // Counts the layouts: runs, parts and boxes of an older one are gone.
    int generation() const { return m_generation; }
    // Counts the documents shown: parts of an older one are gone.
    int documentNumber() const { return m_documentNumber; }

    // The link the keyboard is on (an index into parts()), -1 for none.
    int focusedLink() const { return m_focusedLink; }
    // Puts the keyboard on a link, shows its ring and scrolls it into
    // view; -1 takes it off.
    void focusLink(int part);
    // Follows a link as a click on it does.
    void followLink(int part);
    // A part's box on the viewport, in its pixels.
    QRect viewportBox(const QRect &documentBox) const;

    QString selectedText() const;
    void selectAll();
    void copySelection() const;

    // The link's target resolved against the document (and its <base>).
    QUrl resolveLink(const QString &href) const;

    // Found text marked over the page: every match, the current one (an
    // index, -1 for none) apart. A new document takes them away.
    void setFindHighlights(const QList<RunMatch> &matches, int current);
    const QList<RunMatch> &findHighlights() const { return m_findHighlights; }

    // The zoom: CSS pixels to screen pixels. The page lays out anew at the
    // width the zoom leaves, so its text wraps to the pane.
    qreal scale() const { return m_scale; }
    void setScale(qreal scale);

Q_SIGNALS:
    // The reader clicked a link; the target as the page writes it.
    void linkClicked(const QString &href);
    // The mouse's back and forward buttons.
    void backRequested();
    void forwardRequested();
    // The document has been laid out (anew): its text runs have changed.
    void laidOut();
    // The keyboard is on another link (an index into parts(), -1: none).
    void linkFocused(int part);
    // The reader asked in the context menu to print, or for the preview.
    void printRequested();
    void printPreviewRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // A place in the text: a run and a character offset in it.
    struct TextPlace {
        int run = -1;
        int offset = 0;
        bool operator<(const TextPlace &other) const
        {
            return run < other.run || (run == other.run && offset < other.offset);
        }
        bool operator==(const TextPlace &other) const = default;
    };

    void layOut();
    bool scrollToPlace(const QString &name);
    void updateScrollBars();
    void collectTextRuns();
    QPoint documentPoint(QPoint viewportPoint) const;
    TextPlace placeAt(QPoint documentPoint) const;
    int offsetInRun(const TextRun &run, int x) const;
    int xOfOffset(const TextRun &run, int offset) const;
    void paintSelection(QPainter &painter) const;
    QString textBetween(TextPlace from, TextPlace to) const;
    void showPointer(const QString &cursor);
    void redrawIfNeeded(bool changed);
    bool scrollByKey(int key, Qt::KeyboardModifiers modifiers);
    int nextLink(int from, bool forward) const;
    void paintFocus(QPainter &painter) const;

    friend class LitePageAccessible; // reads the text as laid out and the selection

    litehtml::context m_context;
    LiteContainer m_container;
    litehtml::document::ptr m_document;
    qreal m_scale = 1.0;
    std::vector<TextRun> m_runs;
    std::vector<PagePart> m_parts;
    int m_focusedLink = -1;
    bool m_keyboardFocus = false; // the focus came by key: shown with a frame
    int m_generation = 0;
    int m_documentNumber = 0;
    QList<RunMatch> m_findHighlights;
    int m_currentFindHighlight = -1;
    TextPlace m_selectionStart;
    TextPlace m_selectionEnd;
    QPoint m_pressPoint;
    bool m_pressed = false;
    bool m_selecting = false;
    QString m_heldAnchor; // kept in place through layouts; null: none
};

} // namespace webpane
