#include "livepreview.h"

#include "pagepane.h"

#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextBlock>
#include <QXmlStreamReader>

#include <vector>

namespace browser {

namespace {

// The user's own settings (not blickel.txt, whose lines are fixed).
QSettings userSettings()
{
    return QSettings(QStringLiteral("Kalkora"), QStringLiteral("blickel"));
}

const QString settingKey = QStringLiteral("vorschauBeimTippen");

// Why a drawing's text cannot be shown yet, "Zeile 12: …"; empty when it can.
// A page in HTML always can: the engine shows what it has.
QString unreadable(const QString &fileName, const QString &text)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix != u"svg")
        return QString();
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return QString();
    return QStringLiteral("Zeile %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
}

} // namespace

LivePreview::LivePreview(webpane::PagePane &pane, QPlainTextEdit &editor, QWidget &page, Document document,
                         QObject *parent)
    : QObject(parent), m_pane(pane), m_editor(editor), m_page(page), m_document(std::move(document))
{
    m_action = new QAction(QStringLiteral("Vorschau beim Tippen"), this);
    m_action->setObjectName(QStringLiteral("vorschau"));
    m_action->setCheckable(true);
    m_action->setChecked(userSettings().value(settingKey, false).toBool());
    connect(m_action, &QAction::toggled, this, &LivePreview::setOn);

    m_note = new QLabel(&page);
    m_note->setObjectName(QStringLiteral("previewNote"));
    m_note->setAutoFillBackground(true);
    m_note->setMargin(3);
    m_note->setFrameShape(QFrame::StyledPanel);
    m_note->setTextInteractionFlags(Qt::NoTextInteraction);
    m_note->hide();

    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseMs);
    connect(&m_pause, &QTimer::timeout, this, &LivePreview::showTyped);
    connect(m_editor.document(), &QTextDocument::contentsChanged, this, &LivePreview::textEdited);

    m_cursorPause.setSingleShot(true);
    m_cursorPause.setInterval(150);
    connect(&m_cursorPause, &QTimer::timeout, this, &LivePreview::revealCursorElement);
    connect(&m_editor, &QPlainTextEdit::cursorPositionChanged, this, &LivePreview::cursorMoved);
    m_pane.onElementChosen = [self = QPointer<LivePreview>(this)](const QString &name, int index) {
        if (self)
            self->placeCursorAt(name, index);
    };
    m_pane.onUnsavedRead = [self = QPointer<LivePreview>(this)](const QString &problem) {
        if (self)
            self->unsavedRead(problem);
    };
}

namespace {

// Calls `found(name, at)` for each start tag in text[0, end), in order;
// comments, declarations and end tags are passed over. Stops when it
// returns false.
template <class Found>
void forEachStartTag(const QString &text, qsizetype end, Found found)
{
    qsizetype at = 0;
    while ((at = text.indexOf(u'<', at)) >= 0 && at < end) {
        if (QStringView(text).mid(at).startsWith(u"<!--")) {
            const qsizetype close = text.indexOf(u"-->", at + 4);
            at = close < 0 ? text.size() : close + 3;
            continue;
        }
        qsizetype nameEnd = at + 1;
        while (nameEnd < text.size() && (text[nameEnd].isLetterOrNumber() || text[nameEnd] == u'-'
                                         || text[nameEnd] == u':' || text[nameEnd] == u'_'))
            ++nameEnd;
        if (nameEnd > at + 1 && text[at + 1].isLetter()
            && !found(text.mid(at + 1, nameEnd - at - 1), at))
            return;
        at = nameEnd;
    }
}

} // namespace

LivePreview::Element LivePreview::elementAt(const QString &text, int position, bool xml)
{
    // The tag the position is in counts too.
    qsizetype end = std::min<qsizetype>(position + 1, text.size());
    QHash<QString, int> seen;
    Element last;
    forEachStartTag(text, end, [&](const QString &name, qsizetype) {
        const QString key = xml ? name : name.toLower();
        last = {key, seen[key]++};
        return true;
    });
    return last;
}

int LivePreview::startTagOf(const QString &text, const QString &name, int index, bool xml)
{
    const Qt::CaseSensitivity cs = xml ? Qt::CaseSensitive : Qt::CaseInsensitive;
    int place = -1;
    int count = 0;
    forEachStartTag(text, text.size(), [&](const QString &tag, qsizetype at) {
        if (tag.compare(name, cs) == 0 && count++ == index) {
            place = int(at);
            return false;
        }
        return true;
    });
    return place;
}

namespace {

bool isVrmlDelimiter(QChar c)
{
    return c.isSpace() || c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u'"' || c == u'#' || c == u',';
}

// Where a Viewpoint is written: its type's name, and its closing brace
// (the text's end while it is open).
struct WrittenViewpoint {
    qsizetype start;
    qsizetype close;
};

// The Viewpoints of a scene's text in the order written, up to the first
// token after `until`, read from its tokens (names, numbers, brackets and
// strings; comments run from # to the line's end). A PROTO's interface and
// body stand in the scene for each instance, not where they are written:
// what they hold is not counted.
std::vector<WrittenViewpoint> writtenViewpoints(const QString &text, qsizetype until)
{
    enum { None, Named, Interface, BeforeBody, Body } proto = None;
    int squares = 0;       // [ open within a PROTO's interface
    int braces = 0;        // { open
    int bodyBraces = 0;    // { open where the PROTO's body began
    int viewpointBraces = -1; // { open inside the last Viewpoint, while it is open
    std::vector<WrittenViewpoint> found;
    QStringView name; // the token before, when it is a name or number
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size;) {
        const QChar c = text[at];
        if (c == u'#') {
            while (at < size && text[at] != u'\n' && text[at] != u'\r')
                ++at;
            continue;
        }
        if (c == u'"') {
            for (++at; at < size && text[at] != u'"'; ++at)
                if (text[at] == u'\\')
                    ++at;
            ++at;
            name = {};
            continue;
        }
        if (c.isSpace() || c == u',') {
            ++at;
            continue;
        }
        // Past `until`, only the brace that makes the name before it a Viewpoint counts.
        if (at > until && !(c == u'{' && proto == None && name == u"Viewpoint"))
            break;
        if (!isVrmlDelimiter(c)) {
            const qsizetype start = at;
            while (at < size && !isVrmlDelimiter(text[at]))
                ++at;
            name = QStringView(text).mid(start, at - start);
            if (proto == None && name == u"PROTO")
                proto = Named;
            continue;
        }
        if (c == u'{') {
            if (proto == BeforeBody) {
                proto = Body;
                bodyBraces = braces;
            } else if (proto == None && name == u"Viewpoint") {
                found.push_back({name.data() - text.constData(), size});
                viewpointBraces = braces + 1;
            }
            ++braces;
        } else if (c == u'}') {
            if (braces == viewpointBraces) {
                found.back().close = at;
                viewpointBraces = -1;
            }
            braces = std::max(0, braces - 1);
            if (proto == Body && braces == bodyBraces)
                proto = None;
        } else if (c == u'[') {
            if (proto == Named)
                proto = Interface;
            else if (proto == Interface)
                ++squares;
        } else if (c == u']' && proto == Interface && squares-- == 0) {
            proto = BeforeBody;
            squares = 0;
        }
        name = {};
        ++at;
    }
    return found;
}

} // namespace

LivePreview::ViewpointPlace LivePreview::viewpointAt(const QString &text, int position)
{
    ViewpointPlace place;
    const std::vector<WrittenViewpoint> found = writtenViewpoints(text, position);
    for (std::size_t i = 0; i < found.size() && found[i].start <= position; ++i)
        place = {int(i), position <= found[i].close};
    return place;
}

bool LivePreview::isScene() const
{
    const QString suffix = QFileInfo(m_document.fileName()).suffix().toLower();
    return suffix == u"wrl" || suffix == u"wrz" || m_editor.document()->firstBlock().text().startsWith(u"#VRML");
}

bool LivePreview::isXml() const
{
    const QString suffix = QFileInfo(m_document.fileName()).suffix().toLower();
    return suffix == u"svg" || suffix == u"xhtml" || suffix == u"xml";
}

// The page follows the cursor while it shows the text: a preview, or the
// file as saved.
void LivePreview::cursorMoved()
{
    if (m_showing || (m_action->isChecked() && !m_editor.document()->isModified()))
        m_cursorPause.start();
}

void LivePreview::revealCursorElement()
{
    if (isScene()) {
        showCursorViewpoint(false);
        return;
    }
    const Element element = elementAt(m_editor.toPlainText(), m_editor.textCursor().position(), isXml());
    if (element.index >= 0)
        m_pane.revealElement(element.name, element.index);
}

// A scene is seen from the Viewpoint the cursor is in, or the last one
// before it, when the cursor comes to another one; typing within one keeps
// the view the user turned, unless the Viewpoint itself is being edited.
void LivePreview::showCursorViewpoint(bool afterUpdate)
{
    const QString document = m_document.fileName();
    if (document != m_viewpointDocument) {
        m_viewpointDocument = document;
        m_viewpoint = -1;
    }
    const ViewpointPlace place = viewpointAt(m_editor.toPlainText(), m_editor.textCursor().position());
    if (place.index < 0 || (place.index == m_viewpoint && !(afterUpdate && place.inside)))
        return;
    m_viewpoint = place.index;
    m_pane.showViewpoint(place.index);
}

// The pane has read the typed scene: it shows it, or keeps the last good one
// and says why.
void LivePreview::unsavedRead(const QString &problem)
{
    if (!m_showing)
        return;
    if (!problem.isEmpty()) {
        showNote(QStringLiteral("Vorschau angehalten – %1").arg(problem));
        return;
    }
    showNote(QStringLiteral("Vorschau – nicht gespeichert"));
    showCursorViewpoint(true);
}

void LivePreview::placeCursorAt(const QString &name, int index)
{
    const int at = startTagOf(m_editor.toPlainText(), name, index, isXml());
    if (at < 0)
        return;
    QTextCursor cursor(m_editor.document());
    cursor.setPosition(std::min(at, m_editor.document()->characterCount() - 1));
    m_editor.setTextCursor(cursor);
    m_editor.centerCursor();
    m_editor.setFocus(Qt::OtherFocusReason);
}

void LivePreview::setOn(bool on)
{
    userSettings().setValue(settingKey, on);
    if (on) {
        textEdited();
        return;
    }
    m_pause.stop();
    if (m_showing) {
        m_pane.dropUnsaved();
        m_pane.refresh();
    }
    fileShown();
}

void LivePreview::textEdited()
{
    if (m_action->isChecked() && m_editor.document()->isModified())
        m_pause.start();
}

void LivePreview::showTyped()
{
    if (!m_action->isChecked() || !m_editor.document()->isModified())
        return;
    const QString fileName = m_document.fileName();
    if (fileName.isEmpty()) {
        showNote(QStringLiteral("Keine Vorschau: der Text hat noch keine Datei – Refresh speichert ihn"));
        return;
    }
    const QString text = m_document.text();
    if (const QString reason = unreadable(fileName, text); !reason.isEmpty()) {
        showNote(QStringLiteral("Vorschau angehalten – %1").arg(reason));
        return;
    }
    if (!m_pane.showUnsaved(m_document.bytes(text))) {
        showNote(QStringLiteral("Keine Vorschau für diese Datei – Refresh speichert und zeigt sie"));
        return;
    }
    m_showing = true;
    showNote(QStringLiteral("Vorschau – nicht gespeichert"));
}

void LivePreview::fileShown()
{
    m_pause.stop();
    m_pane.dropUnsaved();
    m_showing = false;
    m_note->hide();
}

void LivePreview::showNote(const QString &text)
{
    m_note->setText(text);
    placeNote();
    m_note->show();
    m_note->raise();
}

// A reason too long for the page's width wraps rather than running off it.
void LivePreview::placeNote()
{
    const int margin = 6;
    const int room = std::max(120, m_page.width() - 2 * margin - 16);
    m_note->setWordWrap(false);
    m_note->adjustSize();
    if (m_note->width() > room) {
        m_note->setWordWrap(true);
        m_note->resize(room, m_note->heightForWidth(room));
    }
    m_note->move(std::max(0, m_page.width() - m_note->width() - margin - 16), margin);
}

QString LivePreview::note() const
{
    return m_note->isVisible() ? m_note->text() : QString();
}

} // namespace browser
