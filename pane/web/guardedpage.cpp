#include "guardedpage.h"

#include "consoletext.h"
#include "otherprogram.h"
#include "pagescheme.h"
#include "pageschemehandler.h"
#include "requestguard.h"
#include "requestpolicy.h"
#include "scriptdialog.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

Q_LOGGING_CATEGORY(pageConsole, "js")

namespace webpane {

namespace {

// How long after a click or key of the reader a link counts as followed by
// the reader.
constexpr qint64 readerInputWindowMs = 1000;

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

bool isInlineScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"about" || scheme == u"data" || scheme == u"blob";
}

} // namespace

GuardedPage::GuardedPage(const PaneOptions &options, QObject *parent)
    : QWebEnginePage(parent), m_options(options), m_guard(new RequestGuard(options, this))
{
    setUrlRequestInterceptor(m_guard);
    servePageScheme();
    settings()->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    hideActionsThatDoNothingHere();
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        m_dialogsShown = 0;
        m_dialogsSilenced = false;
    });
}

// Local documents come through the page scheme; its handler belongs to the
// profile, which all panes of the program share.
void GuardedPage::servePageScheme()
{
    QWebEngineProfile *shared = profile();
    if (!shared->urlSchemeHandler(pageSchemeName()))
        shared->installUrlSchemeHandler(pageSchemeName(), new PageSchemeHandler(shared));
}

// The pane has one page and no downloads or developer tools: entries that
// would open another window, save to disk or inspect do nothing here.
void GuardedPage::hideActionsThatDoNothingHere()
{
    for (const WebAction unused : {OpenLinkInThisWindow, OpenLinkInNewWindow, OpenLinkInNewTab,
                                   OpenLinkInNewBackgroundTab, DownloadLinkToDisk, DownloadImageToDisk,
                                   DownloadMediaToDisk, ViewSource, InspectElement, SavePage}) {
        action(unused)->setVisible(false);
    }
}

void GuardedPage::noteReaderInput()
{
    m_sinceReaderInput.start();
}

bool GuardedPage::followedByReader() const
{
    return m_sinceReaderInput.isValid() && m_sinceReaderInput.elapsed() <= readerInputWindowMs;
}

bool GuardedPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    if (url.scheme() == QLatin1String(pageSchemeName()))
        return acceptLocalFile(fileUrl(url), isMainFrame);
    if (url.isLocalFile())
        return acceptLocalFile(url, isMainFrame);
    if (isInlineScheme(url))
        return true;
    if (isWebScheme(url) && !isMainFrame)
        return m_options.remoteContent;
    // Another program's link: only the reader may follow it, never a script.
    if (followedByReader()) {
        m_sinceReaderInput.invalidate();
        openInOtherProgram(url);
    }
    return false;
}

bool GuardedPage::acceptLocalFile(const QUrl &url, bool isMainFrame)
{
    const LocalFile file = localFile(url.toLocalFile());
    if (file.kind == FileKind::Regular || file.kind == FileKind::Missing)
        return true;
    if (isMainFrame)
        Q_EMIT fileRefused(refusalMessage(url.toLocalFile(), file.kind));
    return false;
}

// Web pages go to the desktop's browser at once; any other scheme starts a
// program the reader may not expect, so it asks first.
void GuardedPage::openInOtherProgram(const QUrl &url)
{
    if (mayOpenInOtherProgram(url, dialogParent()))
        QDesktopServices::openUrl(url);
}

QWidget *GuardedPage::dialogParent() const
{
    QWebEngineView *view = QWebEngineView::forPage(this);
    return view ? view->window() : nullptr;
}

void GuardedPage::javaScriptAlert(const QUrl &, const QString &msg)
{
    if (m_dialogsSilenced)
        return;
    ScriptDialog box(ScriptDialog::Kind::Alert, msg, QString(), ++m_dialogsShown > 1, dialogParent());
    box.exec();
    m_dialogsSilenced = box.silenceChosen();
}

bool GuardedPage::javaScriptConfirm(const QUrl &, const QString &msg)
{
    if (m_dialogsSilenced)
        return false;
    ScriptDialog box(ScriptDialog::Kind::Confirm, msg, QString(), ++m_dialogsShown > 1, dialogParent());
    const bool confirmed = box.exec() == QDialog::Accepted;
    m_dialogsSilenced = box.silenceChosen();
    return confirmed;
}

bool GuardedPage::javaScriptPrompt(const QUrl &, const QString &msg, const QString &defaultValue, QString *result)
{
    if (m_dialogsSilenced)
        return false;
    ScriptDialog box(ScriptDialog::Kind::Prompt, msg, defaultValue, ++m_dialogsShown > 1, dialogParent());
    const bool confirmed = box.exec() == QDialog::Accepted;
    m_dialogsSilenced = box.silenceChosen();
    if (confirmed && result)
        *result = box.value();
    return confirmed;
}

void GuardedPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                           int lineNumber, const QString &sourceID)
{
    const QString line = escapeControlCharacters(message) + QStringLiteral(" (")
        + escapeControlCharacters(sourceID) + u':' + QString::number(lineNumber) + u')';
    switch (level) {
    case InfoMessageLevel:
        qCInfo(pageConsole).noquote() << line;
        break;
    case WarningMessageLevel:
        qCWarning(pageConsole).noquote() << line;
        break;
    case ErrorMessageLevel:
        qCCritical(pageConsole).noquote() << line;
        break;
    }
}

} // namespace webpane
