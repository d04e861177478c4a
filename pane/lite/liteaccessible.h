#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QString>

#include <vector>

namespace webpane {

class LitePageView;

// Lets assistive technology (AT-SPI, UI Automation) read the light pane's
// page: a document named by the page's title, its text as laid out, line
// by line, with character boxes, caret and selection, and below it the
// headings, links, pictures and tables. Made only when assistive
// technology asks, so the pane costs nothing more without it.
void installLiteAccessibility();

class LitePageAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LitePageAccessible(LitePageView *view);
    ~LitePageAccessible() override;

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text which) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // The text, as laid out: a line of the page is a line here.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // The offset in the text of a character of a run, and back.
    int offsetOf(int run, int offsetInRun) const;

private:
    LitePageView *view() const;
    void update() const;
    void dropChildren() const;
    std::pair<int, int> runAt(int offset) const;

    mutable int m_generation = -1;
    mutable int m_document = -1;
    mutable QString m_text;
    mutable std::vector<int> m_runStarts; // where each run begins in m_text
    mutable QList<QAccessible::Id> m_children;
    int m_caret = 0;
};

} // namespace webpane
