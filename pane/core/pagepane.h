#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace webpane {

// The page pane as the programs see it: one embedded HTML view that shows
// local pages, keeps its own history and never makes its caller wait.
// Two panes implement it over one base (FramedPane): the light pane for the
// viewers' own pages, the web engine's for blickel; tests may put a
// recording fake in its place.
//
// Every operation returns at once. Failures are reported through the return
// value only: no exception, no message box.
class PagePane {
public:
    virtual ~PagePane() = default;

    // The widget to place in a window. It stays owned by Qt's parent chain.
    virtual QWidget *widget() = 0;

    // Starts loading the page named by a path text: a full path in Windows
    // form ("C:\x\Formel\a.htm#kreis") or the platform's own, optionally
    // followed by "#" and an anchor (which may be empty). A relative name is
    // resolved against the current directory. A missing file is handed over
    // all the same.
    virtual void navigate(const QString &pathText) = 0;

    // One step through the pane's history; false when there is no page in
    // that direction (and then nothing changes).
    virtual bool goBack() = 0;
    virtual bool goForward() = 0;

    // Loads the page shown anew from its file, bypassing every cache.
    virtual void refresh() = 0;

    // Sends the page shown to the default printer without a dialog and
    // returns at once. False when nothing can be printed (no page shown, or
    // a print still being handed over); then nothing happens. Whether the
    // page reached the printer, or why not, is told to the print report.
    virtual bool print() = 0;

    // Asks for the printer, copies and pages in the system's print dialog
    // (which offers a preview and printing to a PDF file) and prints the
    // page shown there; returns at once. A pane without a dialog prints as
    // print() does.
    virtual bool printWithDialog() { return print(); }

    // How each print went, in German words for the window: handed to the
    // printer ("An Drucker „…“ gesendet") or why not (no printer, the print
    // server silent, …; the system's own words on a second line). Told after
    // the call that asked for the print has returned, or at once when there
    // was nothing to print.
    using PrintReport = std::function<void(bool success, const QString &text)>;
    virtual void setPrintReport(PrintReport report) { Q_UNUSED(report); }

    // Highlights every occurrence of the text in the page being loaded once
    // it is shown, and scrolls to the first (letter case ignored). A pane
    // that cannot find text shows the page as it is.
    void highlightWhenShown(const QString &text) { highlightWhenShown(text, {}); }
    // The same, and every occurrence of the other words too: a search's
    // words that stand apart. Only the text is found again with F3. A pane
    // that finds one text at a time highlights the text alone.
    virtual void highlightWhenShown(const QString &text, const QStringList &alsoMarked)
    {
        Q_UNUSED(text);
        Q_UNUSED(alsoMarked);
    }

    // Shows these bytes in place of the content of the file shown, under its
    // own address, where it was scrolled to (a scene: seen from where it was
    // turned); the file stays as it is. False when the pane cannot (no file
    // shown, a pane without it).
    virtual bool showUnsaved(const QByteArray &bytes) { Q_UNUSED(bytes); return false; }
    // Shows the file's own content again from the next load on.
    virtual void dropUnsaved() {}
    // Called where the pane learns how the bytes were read, which it does for
    // a scene: with an empty text once they are shown, else with the reason in
    // German, "Zeile 12: …" where a line is named; the scene shown before
    // stays then.
    std::function<void(const QString &problem)> onUnsavedRead;

    // Scrolls the index-th element (from 0) with that tag name into view and
    // marks it briefly; nothing when the page has no such element.
    virtual void revealElement(const QString &tagName, int index) { Q_UNUSED(tagName); Q_UNUSED(index); }
    // For a scene: shows it from the index-th Viewpoint written in its text
    // (from 0), or the nearest one written before it; nothing for a page.
    virtual void showViewpoint(int index) { Q_UNUSED(index); }
    // Called when the reader chooses an element in the page (a double
    // click with Ctrl): its tag name and its index among those of its name.
    std::function<void(const QString &tagName, int index)> onElementChosen;

    // Size in twips. A negative value is refused (false) and the size stays.
    // (Named apart from QWidget's pixel sizes, which a pane also has.)
    bool setWidthInTwips(int twips);
    bool setHeightInTwips(int twips);
    int widthInTwips();
    int heightInTwips();
};

} // namespace webpane
