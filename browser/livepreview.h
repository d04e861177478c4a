#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QAction;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace webpane {
class PagePane;
}

namespace browser {

// "Vorschau beim Tippen": while it is on, the page pane shows the text as
// it is typed, a moment after typing pauses, without writing the file.
// Refresh and "&Speichern" still write and reload. A small note over the
// page says while the page shown differs from the file, and why a text
// that cannot be shown yet leaves the last good page in place. The choice
// is the user's own setting, off at first.
class LivePreview final : public QObject {
    Q_OBJECT
public:
    struct Document {
        std::function<QString()> text;                    // the text pane's text
        std::function<QByteArray(const QString &)> bytes; // as saving would write it
        std::function<QString()> fileName;                // the document's file, empty for none
    };

    LivePreview(webpane::PagePane &pane, QPlainTextEdit &editor, QWidget &page, Document document,
                QObject *parent = nullptr);

    // The checkable menu item, in the state the user left it.
    QAction *action() const { return m_action; }
    // How long typing pauses before the page follows.
    static constexpr int pauseMs = 300;

    // The file now holds the text (saved), or another document is shown:
    // the page shows the file again.
    void fileShown();
    // Keeps the note in the page's top right corner.
    void placeNote();
    // The note as shown; empty when hidden.
    QString note() const;

    // Source and page point at each other: the element whose start tag is
    // the last one at or before `position` (its tag name and its index among
    // those of that name), and where the index-th start tag of a name begins
    // (-1 for none). Names compare without case unless the text is XML.
    struct Element {
        QString name;
        int index = -1;
    };
    static Element elementAt(const QString &text, int position, bool xml);
    static int startTagOf(const QString &text, const QString &name, int index, bool xml);

    // A scene's Viewpoints as its text writes them (what a PROTO holds not
    // counted, as its reader counts them): the last one that begins at or
    // before `position` (its index from 0; -1 for none), and whether the
    // position lies within its braces.
    struct ViewpointPlace {
        int index = -1;
        bool inside = false;
    };
    static ViewpointPlace viewpointAt(const QString &text, int position);

private:
    void setOn(bool on);
    void textEdited();
    void showTyped();
    void showNote(const QString &text);
    void cursorMoved();
    void revealCursorElement();
    void placeCursorAt(const QString &name, int index);
    void showCursorViewpoint(bool afterUpdate);
    void unsavedRead(const QString &problem);
    bool isXml() const;
    bool isScene() const;

    webpane::PagePane &m_pane;
    QPlainTextEdit &m_editor;
    QWidget &m_page;
    Document m_document;
    QAction *m_action = nullptr;
    QLabel *m_note = nullptr;
    QTimer m_pause;
    QTimer m_cursorPause;
    bool m_showing = false; // the pane shows typed text, not the file
    // The Viewpoint the cursor last brought into view, and in which document.
    int m_viewpoint = -1;
    QString m_viewpointDocument;
};

} // namespace browser
