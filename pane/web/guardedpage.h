#pragma once

#include "paneoptions.h"

#include <QElapsedTimer>
#include <QWebEnginePage>

namespace webpane {

class RequestGuard;

// The page of the page pane, safe with documents from anywhere: its requests
// pass the request guard; links to other programs leave only on a real click
// of the reader (http and https to the desktop's browser, any other scheme
// after a question); a folder, FIFO or device is never loaded; script boxes
// are the pane's own and can be silenced; console messages reach the
// terminal with their control characters escaped.
class GuardedPage final : public QWebEnginePage {
    Q_OBJECT
public:
    explicit GuardedPage(const PaneOptions &options, QObject *parent = nullptr);

    // The reader has just clicked or typed in the page: a link followed in
    // the next moment was followed by the reader, not by a script.
    void noteReaderInput();

Q_SIGNALS:
    // A link led to something that is not a regular file; the message says
    // so in German.
    void fileRefused(const QString &message);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    void servePageScheme();
    bool acceptLocalFile(const QUrl &url, bool isMainFrame);
    void openInOtherProgram(const QUrl &url);
    bool followedByReader() const;
    QWidget *dialogParent() const;
    void hideActionsThatDoNothingHere();

    PaneOptions m_options;
    RequestGuard *m_guard = nullptr;
    QElapsedTimer m_sinceReaderInput;
    int m_dialogsShown = 0; // boxes of the page shown now
    bool m_dialogsSilenced = false;
};

} // namespace webpane
