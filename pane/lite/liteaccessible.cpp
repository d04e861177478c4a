/*
 * Presents a LitePageView to screen readers as one document with flat text, whose children are the
 * page's headings, links, pictures and tables. The factory makes a LitePageAccessible for the
 * view. Queries about text or children first run update(), which compares the view's document
 * number and generation with the last ones seen and rebuilds only what is out of date. Offsets in
 * the flat text are turned into run positions by runAt and back by offsetOf, both through
 * m_runStarts. The selection is kept in the view itself, the caret in m_caret.
 */
#include "liteaccessible.h"

#include "litepageview.h"

#include <QAccessibleActionInterface>
#include <QFontMetrics>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace webpane {

namespace {

// A heading, link, picture or table of the page shown. It reads the view
// as it is now; once the view shows another document it is no longer valid.
class PagePartAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PagePartAccessible(LitePageView *view, int part, int document)
        : m_view(view), m_part(part), m_document(document)
    {
    }

    bool isValid() const override
    {
        // The part number alone is not enough: another document may have a part with the same
        // number.
        return m_view && m_view->documentNumber() == m_document && m_part < int(m_view->parts().size());
    }
    // A part has no QObject of its own, so Qt cannot clean it up with one; LitePageAccessible
    // registers and deletes it by its id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override
    {
        switch (part().kind) {
        case PagePart::Kind::Heading: return QAccessible::Heading;
        case PagePart::Kind::Link: return QAccessible::Link;
        case PagePart::Kind::Image: return QAccessible::Graphic;
        case PagePart::Kind::Table: return QAccessible::Table;
        }
        return QAccessible::NoRole;
    }

    // Whether the part stands at this point on the screen: on one of its
    // words (a link over two lines leaves the rest of its box to others).
    bool covers(const QPoint &global) const
    {
        if (!isValid())
            return false;
        const PagePart &p = part();
        const QPoint at = m_view->viewport()->mapFromGlobal(global);
        // A part without text runs is hit anywhere in its box.
        if (p.firstRun == p.endRun)
            return m_view->viewportBox(p.box).contains(at);
        for (int i = p.firstRun; i < p.endRun; ++i) {
            if (m_view->viewportBox(m_view->textRuns()[size_t(i)].box).contains(at))
                return true;
        }
        return false;
    }

    QString text(QAccessible::Text which) const override
    {
        if (!isValid())
            return QString();
        const PagePart &p = part();
        switch (which) {
        case QAccessible::Name: return p.name;
        case QAccessible::Description:
            // A heading of level 2 is described as "Ebene 2".
            if (p.kind == PagePart::Kind::Heading)
                return QStringLiteral("Ebene %1").arg(p.level);
            return QString();
        case QAccessible::Value: return p.kind == PagePart::Kind::Link ? m_view->resolveLink(p.href).toString() : QString();
        default: return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect box = m_view->viewportBox(part().box);
        return QRect(m_view->viewport()->mapToGlobal(box.topLeft()), box.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QRect box = m_view->viewportBox(part().box);
        // Judged against the viewport at the time of asking, so scrolling changes the answer
        // without any update here.
        state.invisible = !box.intersects(m_view->viewport()->rect());
        state.offscreen = state.invisible;
        state.readOnly = true;
        if (part().kind == PagePart::Kind::Link) {
            state.focusable = true;
            state.linked = true;
            // The view's number for the focused link is the link's index in parts(), the same
            // number as m_part.
            state.focused = m_view->hasFocus() && m_view->focusedLink() == m_part;
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Links alone offer actions; for other parts the null result tells the client that there
        // is nothing to press.
        if (type == QAccessible::ActionInterface && isValid() && part().kind == PagePart::Kind::Link)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        return {pressAction(), setFocusAction()};
    }
    QString localizedActionName(const QString &name) const override
    {
        if (name == pressAction())
            return QStringLiteral("Öffnen");
        if (name == setFocusAction())
            return QStringLiteral("Auswählen");
        return QAccessibleActionInterface::localizedActionName(name);
    }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        if (name == pressAction()) {
            m_view->followLink(m_part);
        } else if (name == setFocusAction()) {
            // state() reports a link as focused only when the view has the keyboard focus and the
            // link is the chosen one, so both are set.
            m_view->setFocus(Qt::OtherFocusReason);
            m_view->focusLink(m_part);
        }
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        return name == pressAction() ? QStringList{QStringLiteral("Return")} : QStringList();
    }

private:
    // Does not check the index: m_part is sure to fit only while isValid() holds.
    const PagePart &part() const { return m_view->parts()[size_t(m_part)]; }

    // Becomes null when the view is destroyed, so a part that a client still asks about turns
    // invalid instead of reaching a dead view.
    QPointer<LitePageView> m_view;
    int m_part;
    int m_document;
};

// The name must match the class with its namespace exactly, since the cast below relies on it. For
// other objects null leaves the choice to Qt's other factories.
QAccessibleInterface *liteAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("webpane::LitePageView") && object && object->isWidgetType())
        return new LitePageAccessible(static_cast<LitePageView *>(object));
    return nullptr;
}

} // namespace

void installLiteAccessibility()
{
    // The static value is initialised once, so further calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(liteAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

LitePageAccessible::LitePageAccessible(LitePageView *view)
    : QAccessibleWidget(view, QAccessible::Document)
{
}

LitePageAccessible::~LitePageAccessible()
{
    // The parts belong to Qt's registry and would stay there after this object is gone.
    dropChildren();
}

LitePageView *LitePageAccessible::view() const
{
    return static_cast<LitePageView *>(widget());
}

// Deleting by id removes a part from Qt's registry and frees it, so pointers to it end here; the
// list is cleared so that no id is used twice.
void LitePageAccessible::dropChildren() const
{
    for (QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
    m_children.clear();
}

// Brings the text and the children up to the view's layout.
void LitePageAccessible::update() const
{
    const LitePageView *v = view();
    // Parts depend on the document and not on its layout, so a new layout keeps their ids and
    // clients can go on using them.
    if (v->documentNumber() != m_document) {
        dropChildren();
        m_document = v->documentNumber();
        // Registered in the order of parts(), which makes a child's index equal to its part
        // number; focusChild relies on this.
        for (int i = 0; i < int(v->parts().size()); ++i)
            m_children << QAccessible::registerAccessibleInterface(
                new PagePartAccessible(const_cast<LitePageView *>(v), i, m_document));
    }
    // The text is rebuilt when the generation changes, which can happen while the document stays
    // the same.
    if (v->generation() == m_generation)
        return;
    m_generation = v->generation();
    m_text.clear();
    m_runStarts.clear();
    const std::vector<TextRun> &runs = v->textRuns();
    m_runStarts.reserve(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        // A run starts a new line when its top is at or below the bottom of the run before. With a
        // box from 20 to 35, a run at 36 starts a line and one at 30 does not. "Hallo " followed
        // by a lower "Welt" becomes "Hallo\nWelt", with run starts 0 and 6.
        if (i > 0 && runs[i].box.top() >= runs[i - 1].box.bottom()) {
            while (m_text.endsWith(u' '))
                m_text.chop(1);
            m_text += u'\n';
        }
        m_runStarts.push_back(int(m_text.size()));
        // A line break in the page's source is a blank on the screen.
        QString shown = runs[i].text;
        // Each character is replaced by exactly one, so an offset within the run means the same in
        // the flat text.
        for (QChar &c : shown)
            if (c == u'\n' || c == u'\r' || c == u'\t')
                c = u' ';
        m_text += shown;
    }
}

void *LitePageAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The text interface is answered here because the base class is not the one that implements
    // it; other requests go on to it.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString LitePageAccessible::text(QAccessible::Text which) const
{
    if (which == QAccessible::Name) {
        const QString title = view()->title();
        // A document without a title is called "Seite"; with no document the name stays empty.
        return title.isEmpty() && view()->hasDocument() ? QStringLiteral("Seite") : title;
    }
    return QAccessibleWidget::text(which);
}

QAccessible::State LitePageAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    state.focusable = true;
    // The focus is reported in one place: here while no link is chosen, otherwise by the link's
    // own state.
    state.focused = view()->hasFocus() && view()->focusedLink() < 0;
    return state;
}

int LitePageAccessible::childCount() const
{
    update();
    return int(m_children.size());
}

QAccessibleInterface *LitePageAccessible::child(int index) const
{
    update();
    // Gives null for an index out of range.
    return index >= 0 && index < m_children.size() ? QAccessible::accessibleInterface(m_children[index]) : nullptr;
}

int LitePageAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    update();
    for (int i = 0; i < m_children.size(); ++i) {
        if (QAccessible::accessibleInterface(m_children[i]) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface *LitePageAccessible::childAt(int x, int y) const
{
    update();
    // The innermost part there: a link in a table before the table.
    for (int i = int(m_children.size()) - 1; i >= 0; --i) {
        // The cast holds because update() puts nothing but PagePartAccessible objects into
        // m_children.
        auto *part = static_cast<PagePartAccessible *>(QAccessible::accessibleInterface(m_children[i]));
        if (part && part->covers(QPoint(x, y)))
            return part;
    }
    return nullptr;
}

QAccessibleInterface *LitePageAccessible::focusChild() const
{
    const int link = view()->focusedLink();
    // The link's number serves directly as the child's index.
    return view()->hasFocus() && link >= 0 ? child(link) : nullptr;
}

int LitePageAccessible::offsetOf(int run, int offsetInRun) const
{
    update();
    // An unknown run gives 0, the start of the text. Otherwise offset 2 in a run that starts at 6
    // gives 8.
    if (run < 0 || run >= int(m_runStarts.size()))
        return 0;
    return m_runStarts[size_t(run)] + offsetInRun;
}

// The run that holds the character at `offset`, and the place in it; a
// line's end belongs to the run before it.
std::pair<int, int> LitePageAccessible::runAt(int offset) const
{
    update();
    // A page without runs has no place to give; callers test for the run -1.
    if (m_runStarts.empty())
        return {-1, 0};
    // Finds the first run that starts after offset and steps back one. With starts 0 and 6, offset
    // 6 is place 0 of run 1, and offset 5, the line break, falls to run 0. The lower bound of 0
    // catches negative offsets, and the clamp keeps the place within the run's text.
    const auto after = std::upper_bound(m_runStarts.begin(), m_runStarts.end(), offset);
    const int run = std::max(0, int(after - m_runStarts.begin()) - 1);
    const int length = int(view()->textRuns()[size_t(run)].text.size());
    return {run, std::clamp(offset - m_runStarts[size_t(run)], 0, length)};
}

void LitePageAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const LitePageView *v = view();
    // There is one selection at most, with index 0; equal ends or a run below 0 mean that there is
    // none.
    if (selectionIndex != 0 || v->m_selectionStart == v->m_selectionEnd || v->m_selectionStart.run < 0)
        return;
    // The view may hold its ends in either order, while clients get the smaller offset first.
    const auto [from, to] = std::minmax(v->m_selectionStart, v->m_selectionEnd);
    *startOffset = offsetOf(from.run, from.offset);
    *endOffset = offsetOf(to.run, to.offset);
}

int LitePageAccessible::selectionCount() const
{
    const LitePageView *v = view();
    return v->m_selectionStart == v->m_selectionEnd || v->m_selectionStart.run < 0 ? 0 : 1;
}

void LitePageAccessible::addSelection(int startOffset, int endOffset)
{
    // Replaces the present selection, since the view holds just one.
    setSelection(0, startOffset, endOffset);
}

void LitePageAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    LitePageView *v = view();
    v->m_selectionStart = v->m_selectionEnd = {};
    // The fields are set directly, so the repaint has to be asked for here.
    v->viewport()->update();
}

void LitePageAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    LitePageView *v = view();
    // On a page without runs both ends get run -1, which selectionCount() counts as no selection.
    const auto [startRun, startIn] = runAt(startOffset);
    const auto [endRun, endIn] = runAt(endOffset);
    v->m_selectionStart = {startRun, startIn};
    v->m_selectionEnd = {endRun, endIn};
    v->viewport()->update();
}

int LitePageAccessible::cursorPosition() const
{
    // Clamped again on reading, because the text may have become shorter since the caret was set.
    return std::clamp(m_caret, 0, characterCount());
}

void LitePageAccessible::setCursorPosition(int position)
{
    m_caret = std::clamp(position, 0, characterCount());
    scrollToSubstring(m_caret, m_caret);
    // Sent after m_caret is set, so a client that asks back on this event gets the new position.
    QAccessibleTextCursorEvent event(view(), m_caret);
    QAccessible::updateAccessibility(&event);
}

QString LitePageAccessible::text(int startOffset, int endOffset) const
{
    update();
    startOffset = std::clamp(startOffset, 0, int(m_text.size()));
    // A negative end means the end of the text: in "Hallo\nWelt", 6 and -1 give "Welt". An end
    // before the start gives an empty string.
    endOffset = endOffset < 0 ? int(m_text.size()) : std::clamp(endOffset, startOffset, int(m_text.size()));
    return m_text.mid(startOffset, endOffset - startOffset);
}

int LitePageAccessible::characterCount() const
{
    update();
    return int(m_text.size());
}

QRect LitePageAccessible::characterRect(int offset) const
{
    const auto [run, in] = runAt(offset);
    if (run < 0)
        return QRect();
    const LitePageView *v = view();
    const TextRun &r = v->textRuns()[size_t(run)];
    const int left = v->xOfOffset(r, in);
    // The width is the distance to the next character's left edge. Past the run's last character,
    // as at a line break, there is none, so the box is one pixel wide.
    const int right = in < r.text.size() ? v->xOfOffset(r, in + 1) : left + 1;
    const QRect box = v->viewportBox(QRect(left, r.box.top(), std::max(1, right - left), r.box.height()));
    return QRect(v->viewport()->mapToGlobal(box.topLeft()), box.size());
}

int LitePageAccessible::offsetAtPoint(const QPoint &point) const
{
    const LitePageView *v = view();
    const QPoint inView = v->viewport()->mapFromGlobal(point);
    // A point outside the visible page has no offset, even if text lies there further down the
    // document.
    if (!v->viewport()->rect().contains(inView))
        return -1;
    const auto place = v->placeAt(v->documentPoint(inView));
    return place.run < 0 ? -1 : offsetOf(place.run, place.offset);
}

void LitePageAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The start alone decides where to scroll; a long range may run out of view at the bottom.
    Q_UNUSED(endIndex);
    const auto [run, in] = runAt(startIndex);
    if (run < 0)
        return;
    LitePageView *v = view();
    v->releaseAnchor();
    const QRect box = v->viewportBox(v->textRuns()[size_t(run)].box);
    // Scrolls only when the run is not wholly visible, and then puts its top a third of the way
    // down: in a viewport 600 high, a run at 900 moves the bar by 700 and lands at 200.
    if (!v->viewport()->rect().contains(box))
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->value() + box.top() - v->viewport()->height() / 3);
}

QString LitePageAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    const auto [run, in] = runAt(offset);
    // Without text the range is empty and lies at the offset asked for.
    if (run < 0) {
        *startOffset = *endOffset = offset;
        return QString();
    }
    *startOffset = m_runStarts[size_t(run)];
    *endOffset = *startOffset + int(view()->textRuns()[size_t(run)].text.size());
    // A run has a single font, so the attributes hold for the whole run and the range reported is
    // the run's.
    const QFont &font = view()->textRuns()[size_t(run)].font;
    // A size in pixels is turned into points at 96 to the inch, in whole numbers: 16 pixels give
    // 12pt and 15 give 11pt. A font set in points has a pixel size of -1 and its point size is
    // used as it is.
    return QStringLiteral("font-family:%1;font-size:%2pt;font-weight:%3;font-style:%4;")
        .arg(font.family())
        .arg(font.pixelSize() > 0 ? font.pixelSize() * 3 / 4 : font.pointSize())
        .arg(font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"),
             font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"));
}

} // namespace webpane
