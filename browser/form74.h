#pragma once

#include "browsersettings.h"
#include "commondialog.h"
#include "document.h"
#include "documentwatcher.h"
#include "panelayout.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;

namespace webpane {
class PagePane;
}

namespace browser {

class BrowserInfo;
class LivePreview;
class SourceEditor;
class WindowSurface;

// blickel's main window: one document shown twice, rendered in the browser
// pane (Picture1 with the page pane WebBrowser1 inside) and as editable text
// in the text pane (RichTextBox1). The panes stand one above the other,
// side by side or alone; the user drags the border between them.
//
// Places and sizes are computed in twips by PaneLayout and applied here.
// The controls keep the names they bear on the window, as members and as
// object names.
class Form74 final : public QMainWindow {
    Q_OBJECT
public:
    // Takes the page pane's widget as a child. Without a dialog seam the
    // real dialogs are used.
    explicit Form74(webpane::PagePane &pane, std::unique_ptr<CommonDialog> dialogs = nullptr,
                    QWidget *parent = nullptr);
    ~Form74() override;

    // The start-up: reads the settings file, restores the window's size,
    // state and place, arranges the panes and opens the command-line
    // document. Then showAsStored() shows the window. The command line may
    // come in the platform's bytes as well, so that a name that is no valid
    // text still opens that very file.
    void load(const QString &commandLine, const QByteArray &nativeCommandLine = QByteArray());
    void showAsStored();

    // The values the settings file gets when the window closes.
    BrowserSettings currentSettings() const;

    // The outer size in twips, as the settings file and the layout count it.
    int outerWidth() const;
    int outerHeight() const;

    const PaneLayout &layout() const { return m_layout; }

    // The document commands.
    void newPage();
    void openDocument();
    void openInNewWindow();
    void save();
    void saveAs();
    void print();
    void chooseLayout(qint16 viewType);
    void showInfo();

    // Before the session ends: the question about edited text when the
    // session allows it; false when the user cancelled. The settings file is
    // written either way.
    bool prepareForSessionEnd(bool mayAsk);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createMenus();
    void createControls();
    void applyLayout();
    void moveOverSurface(Qt::MouseButtons buttons, QPoint position);
    void openCommandLineDocument(const QString &commandLine, const QByteArray &nativeCommandLine);
    void showDocument(const QString &name);
    void openDroppedFile(const QString &name);
    bool saveTo(const QString &name, bool overwriteConfirmed = false);
    bool mayReplaceOtherFile(const QString &name);
    void openTypedName();
    QString documentFolder() const;
    bool mayOverwriteOutsideChange(const QString &name);
    bool mayReplaceNewPage(const QString &path, const QString &skeleton);
    void reportFailedSave(const QString &name, FileProblem problem);
    void reportFailedRead(const QString &name, FileProblem problem);
    void documentChangedOutside();
    void documentRemovedOutside();
    void reloadKeepingPlace();
    void watchDocument(const QString &name);
    bool saveAndReload();
    bool saveAsChosen();
    bool mayDiscardText();
    bool textIsEdited() const;
    void setText(const QString &text);
    void writeSettings();

    webpane::PagePane &m_pane;
    std::unique_ptr<CommonDialog> m_dialogs;
    PaneLayout m_layout;
    Document m_document;
    DocumentWatcher m_watcher;
    bool m_askingAboutChange = false;
    QString m_documentName; // as the user named it: the file whose text the pane holds, last read or written
    BrowserSettings m_loaded;
    // The outer place as last set in twips; kept while the window stands
    // where that put it, so whole pixels don't wear the values down.
    int m_top = 0;
    int m_left = 0;
    QPointer<BrowserInfo> m_info;
    LivePreview *m_preview = nullptr;

    WindowSurface *m_surface = nullptr;
    QPushButton *Command3 = nullptr;
    QLineEdit *Text1 = nullptr;
    QWidget *Picture1 = nullptr;
    webpane::PagePane *WebBrowser1 = nullptr;
    SourceEditor *RichTextBox1 = nullptr;

    QMenu *Datei = nullptr;
    QAction *neu = nullptr;
    QAction *Öffnen = nullptr;
    QAction *ÖffnenNeu = nullptr;
    QAction *Speichern = nullptr;
    QAction *SpeichernUnter = nullptr;
    QAction *Drucken = nullptr;
    QAction *Beenden = nullptr;
    QMenu *Ansicht = nullptr;
    QAction *vorschau = nullptr;
    QAction *ueber = nullptr;
    QAction *neben = nullptr;
    QAction *nbrowser = nullptr;
    QAction *ntext = nullptr;
    QAction *Info = nullptr;
};

} // namespace browser
