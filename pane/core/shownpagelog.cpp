#include "shownpagelog.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

namespace webpane {

Q_LOGGING_CATEGORY(lcPages, "kalkora.pages", QtWarningMsg)

ShownPageLog::ShownPageLog(QWidget &surface) : QObject(&surface), m_surface(surface) {}

void ShownPageLog::expect(const QUrl &url)
{
    if (!lcPages().isInfoEnabled())
        return;
    if (m_expected.isEmpty())
        m_surface.installEventFilter(this);
    m_expected = url;
}

bool ShownPageLog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_surface && event->type() == QEvent::Paint && !m_expected.isEmpty()) {
        // Reported on the next turn of the event loop: after this painting
        // has been done and handed to the screen.
        QTimer::singleShot(0, this, [url = m_expected] {
            qCInfo(lcPages, "page shown: %s", qUtf8Printable(url.toString()));
        });
        m_expected.clear();
        m_surface.removeEventFilter(this);
    }
    return false;
}

} // namespace webpane
