#pragma once

#include "pageopener.h"
#include "viewerprofile.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace webpane {
class PagePane;
}

namespace viewer {

class FullTextSearch;
class ImageList;
class KeywordIndex;
class TopicTree;
class TopicTreeView;

// The one window of a topic viewer: the tab container with the topic tree,
// the keyword index and the full-text search on the left, the page pane with Back, Forward and the
// manual button on the right. Places and sizes are designed in twips; the
// resize rule keeps the panes filling the window.
//
// The controls keep the names they bear on the window, as members and as
// object names.
class ViewerWindow final : public QWidget {
    Q_OBJECT
public:
    // The window takes the pane's widget as its child; the profile must live
    // as long as the window.
    ViewerWindow(const ViewerProfile &profile, webpane::PagePane &pane,
                 QWidget *parent = nullptr);
    ~ViewerWindow() override;

    // The load step, before the window is shown: fills the keyword list, opens
    // the start page (which a program may take from the command-line text),
    // attaches the image list to the tree and builds the tree.
    void load(const QString &commandLine);

    // Shows the window centred on its screen; the resize rule runs as it
    // appears.
    void showCentred();

    const KeywordIndex &keywordIndex() const { return *m_keywordIndex; }
    const FullTextSearch &fullTextSearch() const { return *m_fullTextSearch; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createButtonsAndPane();
    void createTabs();
    QWidget *createStructurePage();
    QWidget *createIndexPage();
    QWidget *createSearchPage();
    void placeTabControls();
    void applyResizeRule();
    void goBack();
    void goForward();
    void openManual();

    const ViewerProfile &m_profile;
    PageOpener m_opener;

    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    webpane::PagePane *WebBrowser1 = nullptr;
    QTabWidget *SSTab1 = nullptr;
    TopicTreeView *TreeView1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command4 = nullptr;
    QListWidget *List1 = nullptr;
    ImageList *ImageList1 = nullptr;
    QLineEdit *m_searchText = nullptr;
    QPushButton *m_searchButton = nullptr;
    QListWidget *m_searchResults = nullptr;

    TopicTree *m_topicTree = nullptr;
    KeywordIndex *m_keywordIndex = nullptr;
    FullTextSearch *m_fullTextSearch = nullptr;
};

} // namespace viewer
