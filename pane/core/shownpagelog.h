#pragma once

#include <QObject>
#include <QUrl>

class QWidget;

namespace webpane {

// Reports on the logging category "kalkora.pages" (info, off unless
// QT_LOGGING_RULES turns it on) when a page has been drawn on the screen for
// the first time after it was shown: what a start-up measurement from outside
// the process waits for. Costs nothing while the category is off.
class ShownPageLog final : public QObject {
public:
    // Watches the paint events of `surface`, the widget that draws pages.
    explicit ShownPageLog(QWidget &surface);

    // The page `url` has been laid out; its first painting is reported.
    void expect(const QUrl &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_surface;
    QUrl m_expected;
};

} // namespace webpane
