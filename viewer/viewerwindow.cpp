#include "viewerwindow.h"

#include "fulltextsearch.h"
#include "icons.h"
#include "imagelist.h"
#include "keywordindex.h"
#include "pathrules.h"
#include "resizerule.h"
#include "topictree.h"
#include "topictreeview.h"

#include "pagepane.h"
#include "printnotice.h"
#include "twips.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

namespace viewer {

namespace {

// Places and sizes as designed, in twips; on the tabs relative to SSTab1.
struct DesignRect {
    int left, top, width, height;
};
constexpr DesignRect backButton{3240, 60, 555, 435};
constexpr DesignRect forwardButton{3840, 60, 495, 435};
constexpr DesignRect manualButton{4440, 60, 495, 435};
constexpr DesignRect pagePane{3240, 600, 7335, 4770};
constexpr DesignRect tabContainer{0, 300, 3165, 5115};
constexpr DesignRect topicTree{60, 420, 3015, 4575};
constexpr DesignRect searchBox{120, 420, 2535, 315};
constexpr DesignRect okButton{2700, 420, 375, 315};
constexpr DesignRect keywordList{120, 840, 2955, 4155};
// The tab "Suche" as the tab "Index", its button wide enough for its caption.
constexpr DesignRect fullTextBox{120, 420, 2055, 315};
constexpr DesignRect fullTextButton{2220, 420, 855, 315};
constexpr DesignRect fullTextList = keywordList;

constexpr QRgb listDesignColour = qRgb(253, 254, 201);
constexpr int buttonIconPixels = 22;

void place(QWidget *control, const DesignRect &r)
{
    control->setGeometry(twips::toPixels(r.left, r.top, r.width, r.height));
}

// A control on a tab, placed relative to the tab container rather than to
// the tab's page, which the container puts below its tab strip.
void placeOnTab(QWidget *control, const DesignRect &r, QPoint pageOrigin)
{
    control->move(QPoint(twips::toPixels(r.left), twips::toPixels(r.top)) - pageOrigin);
}

// A background of our own comes with a text colour that can be read on it,
// whatever the desktop's theme makes of the rest.
void setBackground(QWidget *control, QColor colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, colour);
    const bool light = colour.lightnessF() > 0.5;
    palette.setColor(QPalette::Text, light ? Qt::black : Qt::white);
    palette.setColor(QPalette::PlaceholderText, light ? QColor(0x70, 0x70, 0x70) : QColor(0xa0, 0xa0, 0xa0));
    control->setPalette(palette);
}

// A height in twips; a negative one is refused and the control keeps its own.
void setHeight(QWidget *control, int heightTwips)
{
    if (heightTwips >= 0)
        control->resize(control->width(), twips::toPixels(heightTwips));
}

int heightTwips(const QWidget *control)
{
    return twips::fromPixels(control->height());
}

QFont boldLabelFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

QPushButton *pictureButton(QWidget *parent, const char *name, const QIcon &picture,
                           const QString &toolTip)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(picture);
    button->setIconSize(QSize(buttonIconPixels, buttonIconPixels));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip); // a picture alone says nothing to a screen reader
    button->setAutoDefault(false);
    return button;
}

// Screen readers take a plain top-level widget for a filler; the viewer's
// window is the program's frame, named by its caption.
QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("viewer::ViewerWindow") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

ViewerWindow::ViewerWindow(const ViewerProfile &profile, webpane::PagePane &pane, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_profile(profile)
    , m_opener(pane, profile.pageFolder)
    , WebBrowser1(&pane)
{
    static const bool accessible = [] {
        QAccessible::installFactory(windowAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setWindowTitle(profile.windowCaption.toString());
    setWindowIcon(icons::programIcon(profile.iconFile));
    resize(twips::toPixels(QSize(profile.clientWidth, profile.clientHeight)));
    createControls();

    m_topicTree = new TopicTree(*TreeView1, profile.treePageTable, m_opener, this);
    m_keywordIndex = new KeywordIndex(*Text1, *List1, *Command4, profile.keywordPageTable,
                                      m_opener, this);
    m_fullTextSearch = new FullTextSearch(*m_searchText, *m_searchButton, *m_searchResults, pane,
                                          m_opener, this);

    connect(Command1, &QPushButton::clicked, this, &ViewerWindow::goBack);
    connect(Command2, &QPushButton::clicked, this, &ViewerWindow::goForward);
    connect(Command3, &QPushButton::clicked, this, &ViewerWindow::openManual);

    // Ctrl+P prints the page shown through the system's print dialog,
    // wherever the focus is; a note at the foot of the page says how it went.
    auto *printNotice = new webpane::PrintNotice(pane.widget());
    pane.setPrintReport([printNotice](bool success, const QString &text) { printNotice->tell(success, text); });
    auto *printKey = new QShortcut(QKeySequence::Print, this);
    connect(printKey, &QShortcut::activated, this, [this] { WebBrowser1->printWithDialog(); });
}

ViewerWindow::~ViewerWindow()
{
    // The handlers go first: they use the page opener, a member that is gone
    // before the base class deletes the controls.
    delete m_fullTextSearch;
    delete m_keywordIndex;
    delete m_topicTree;
}

void ViewerWindow::createControls()
{
    createButtonsAndPane();
    createTabs();
    ImageList1 = new ImageList(icons::imageListPictures(), icons::imageListMask, this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
}

void ViewerWindow::createButtonsAndPane()
{
    Command1 = pictureButton(this, "Command1", icons::leftArrow(), QStringLiteral("Zurück"));
    place(Command1, backButton);
    Command2 = pictureButton(this, "Command2", icons::rightArrow(), QStringLiteral("Vorwärts"));
    place(Command2, forwardButton);
    Command3 = pictureButton(this, "Command3", icons::openBook(),
                             QStringLiteral("Handbuch anzeigen"));
    place(Command3, manualButton);
    if (!m_profile.manualButtonVisible)
        Command3->hide();

    QWidget *paneWidget = WebBrowser1->widget();
    paneWidget->setParent(this);
    paneWidget->setObjectName(QStringLiteral("WebBrowser1"));
    place(paneWidget, pagePane);
}

void ViewerWindow::createTabs()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setTabPosition(QTabWidget::North);
    SSTab1->setUsesScrollButtons(false);
    SSTab1->tabBar()->setExpanding(true); // all tabs in one row
    SSTab1->tabBar()->setFont(boldLabelFont());
    place(SSTab1, tabContainer);

    QWidget *structurePage = createStructurePage();
    QWidget *indexPage = createIndexPage();
    QWidget *searchPage = createSearchPage();
    SSTab1->addTab(structurePage, QStringLiteral("Struktur"));
    SSTab1->addTab(indexPage, QStringLiteral("Index"));
    SSTab1->addTab(searchPage, QStringLiteral("Suche"));
    SSTab1->setCurrentIndex(0);

    // The container lays out its tab strip and pages itself; the controls
    // follow whenever a page or the page stack moves or a page is shown.
    for (QWidget *page : {structurePage, indexPage, searchPage})
        page->installEventFilter(this);
    if (auto *stack = SSTab1->findChild<QStackedWidget *>())
        stack->installEventFilter(this);
    placeTabControls();
}

QWidget *ViewerWindow::createStructurePage()
{
    auto *structurePage = new QWidget;
    structurePage->setObjectName(QStringLiteral("Struktur"));
    TreeView1 = new TopicTreeView(structurePage);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    // Long captions scroll sideways instead of being cut short.
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setFont(boldLabelFont());
    TreeView1->resize(twips::toPixels(topicTree.width), twips::toPixels(topicTree.height));
    return structurePage;
}

QWidget *ViewerWindow::createIndexPage()
{
    auto *indexPage = new QWidget;
    indexPage->setObjectName(QStringLiteral("Index"));
    Text1 = new QLineEdit(indexPage);
    Text1->setObjectName(QStringLiteral("Text1"));
    setBackground(Text1, Qt::white);
    Text1->resize(twips::toPixels(searchBox.width), twips::toPixels(searchBox.height));
    Command4 = new QPushButton(QStringLiteral("OK"), indexPage);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setToolTip(QStringLiteral("ausgewähltes Thema anzeigen lassen"));
    Command4->setAutoDefault(false);
    Command4->setDefault(false);
    Command4->resize(twips::toPixels(okButton.width), twips::toPixels(okButton.height));
    List1 = new QListWidget(indexPage);
    List1->setObjectName(QStringLiteral("List1"));
    setBackground(List1, QColor(listDesignColour));
    List1->resize(twips::toPixels(keywordList.width), twips::toPixels(keywordList.height));
    return indexPage;
}

QWidget *ViewerWindow::createSearchPage()
{
    auto *searchPage = new QWidget;
    searchPage->setObjectName(QStringLiteral("Suche"));
    m_searchText = new QLineEdit(searchPage);
    m_searchText->setObjectName(QStringLiteral("searchText"));
    m_searchText->setPlaceholderText(QStringLiteral("Suchbegriff"));
    m_searchText->setClearButtonEnabled(true);
    setBackground(m_searchText, Qt::white);
    m_searchText->resize(twips::toPixels(fullTextBox.width), twips::toPixels(fullTextBox.height));
    m_searchButton = new QPushButton(QStringLiteral("Suchen"), searchPage);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setToolTip(QStringLiteral("alle Seiten nach dem Suchbegriff durchsuchen"));
    m_searchButton->setAutoDefault(false);
    m_searchButton->resize(twips::toPixels(fullTextButton.width), twips::toPixels(fullTextButton.height));
    m_searchResults = new QListWidget(searchPage);
    m_searchResults->setObjectName(QStringLiteral("searchResults"));
    setBackground(m_searchResults, QColor(listDesignColour));
    m_searchResults->resize(twips::toPixels(fullTextList.width), twips::toPixels(fullTextList.height));
    return searchPage;
}

void ViewerWindow::placeTabControls()
{
    const auto originOf = [this](QWidget *control) {
        return control->parentWidget()->mapTo(SSTab1, QPoint(0, 0));
    };
    placeOnTab(TreeView1, topicTree, originOf(TreeView1));
    placeOnTab(Text1, searchBox, originOf(Text1));
    placeOnTab(Command4, okButton, originOf(Command4));
    placeOnTab(List1, keywordList, originOf(List1));
    placeOnTab(m_searchText, fullTextBox, originOf(m_searchText));
    placeOnTab(m_searchButton, fullTextButton, originOf(m_searchButton));
    placeOnTab(m_searchResults, fullTextList, originOf(m_searchResults));
}

bool ViewerWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched != this && (type == QEvent::Move || type == QEvent::Show))
        placeTabControls();
    return QWidget::eventFilter(watched, event);
}

void ViewerWindow::load(const QString &commandLine)
{
    if (m_profile.indexBackColor) {
        setBackground(List1, QColor(*m_profile.indexBackColor));
        setBackground(m_searchResults, QColor(*m_profile.indexBackColor));
    }
    m_keywordIndex->addKeywords(m_profile.keywordList);
    WebBrowser1->navigate(startPagePath(m_profile, currentPagesRoot(m_profile.pageFolder), commandLine));
    TreeView1->setImageList(ImageList1);
    buildTopicTree(*TreeView1, m_profile.treeTable);
    m_fullTextSearch->buildIndex();
}

void ViewerWindow::showCentred()
{
    // The frame is known only once the window is shown; centre the window with
    // the frame it was designed with.
    const QSize outer = twips::toPixels(outerSize(twips::fromPixels(size())));
    const QRect available = screen()->availableGeometry();
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, outer, available).topLeft());
    show();
}

void ViewerWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyResizeRule();
}

void ViewerWindow::applyResizeRule()
{
    const PaneSizes current{WebBrowser1->widthInTwips(), WebBrowser1->heightInTwips(), heightTwips(SSTab1),
                            heightTwips(List1), heightTwips(TreeView1)};
    const PaneSizes next = resizePanes(twips::fromPixels(size()), current);
    WebBrowser1->setWidthInTwips(next.browserWidth);
    WebBrowser1->setHeightInTwips(next.browserHeight);
    setHeight(SSTab1, next.tabHeight);
    setHeight(List1, next.listHeight);
    setHeight(m_searchResults, next.listHeight);
    setHeight(TreeView1, next.treeHeight);
}

void ViewerWindow::goBack()
{
    WebBrowser1->goBack();
}

void ViewerWindow::goForward()
{
    WebBrowser1->goForward();
}

void ViewerWindow::openManual()
{
    WebBrowser1->navigate(manualPagePath(m_profile, currentPagesRoot(m_profile.pageFolder)));
}

} // namespace viewer
