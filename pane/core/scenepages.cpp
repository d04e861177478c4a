/*
 * Puts a scene view in place of the page view on the pane's stack; the view is made by the first
 * show() that succeeds and reused after that. m_scene ties the methods together: show() sets it,
 * leave() empties it, and the viewer's callbacks check it, so a result that comes in after leave()
 * changes nothing on screen. leave() does not touch the stack.
 */
#include "scenepages.h"

#include "scenemodule.h"
#include "sceneviewer.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QStackedLayout>
#include <QWidget>

namespace webpane {

ScenePages::ScenePages(QStackedLayout *stack, QWidget *pageView, std::function<void(const QString &)> showMessage,
                       std::function<void(const QString &)> textRead)
    : m_stack(stack), m_pageView(pageView), m_showMessage(std::move(showMessage)), m_textRead(std::move(textRead))
{
}

void ScenePages::show(const QUrl &scene, bool again)
{
    // Compared before m_scene is overwritten, or every scene would count as the same.
    const bool same = !again && m_scene == scene;
    m_scene = scene;
    if (!m_viewer) {
        QString error;
        m_viewer = createSceneViewer(&error);
        if (!m_viewer) {
            // m_viewer stays null here, so the next show() tries to load the module again.
            m_showMessage(QDir::toNativeSeparators(scene.toLocalFile()) + u'\n' + error);
            return;
        }
        m_viewer->onRead = [this](const QString &error) {
            if (!error.isEmpty() && isShowing())
                m_showMessage(error);
        };
        // A text that reads takes the place of the file's message, if its
        // file did not read.
        m_viewer->onTextRead = [this](const QString &problem) {
            if (!isShowing())
                return;
            if (problem.isEmpty())
                m_stack->setCurrentWidget(m_viewer->widget());
            m_textRead(problem);
        };
        m_stack->addWidget(m_viewer->widget());
    }
    // A widget other than the page view on top is the scene or its failure message; reading again
    // would only repeat it.
    if (same && m_viewer->url() == scene && m_stack->currentWidget() != m_pageView)
        return; // already shown, or its message
    m_stack->setCurrentWidget(m_viewer->widget());
    m_viewer->show(scene);
}

void ScenePages::leave()
{
    m_scene.clear();
    if (m_viewer)
        m_viewer->stop();
}

bool ScenePages::reload()
{
    if (!m_viewer)
        return false;
    m_stack->setCurrentWidget(m_viewer->widget());
    m_viewer->reload();
    return true;
}

bool ScenePages::showText(const QByteArray &text)
{
    if (!m_viewer || !isShowing() || m_viewer->url() != m_scene)
        return false;
    m_viewer->showText(text);
    return true;
}

bool ScenePages::showViewpoint(int index)
{
    return m_viewer && isShowing() && m_stack->currentWidget() == m_viewer->widget() && m_viewer->showViewpoint(index);
}

bool ScenePages::draw(QPagedPaintDevice &device) const
{
    if (!m_viewer || m_stack->currentWidget() != m_viewer->widget())
        return false;
    // A scene is one page: a range of 2-3 ends here, before a painter starts on the device.
    if (!device.pageRanges().isEmpty() && !device.pageRanges().contains(1))
        return false;
    constexpr qreal pictureDpi = 300;
    const QRectF paper = device.pageLayout().paintRect(QPageLayout::Inch);
    const QSize page = (paper.size() * pictureDpi).toSize();
    const QSize view = m_viewer->widget()->size().expandedTo(QSize(1, 1));
    // A paint area of 8 x 10 inches gives 2400 x 3000 pixels; an 800 x 600 view becomes 2400 x
    // 1800.
    const QImage picture = m_viewer->picture(view.scaled(page, Qt::KeepAspectRatio));
    if (picture.isNull())
        return false;
    QPainter painter(&device);
    // At 1200 dpi the scale is 4, so 2400 pixels span 9600 units, again 8 inches.
    const qreal scale = device.logicalDpiX() / pictureDpi;
    painter.drawImage(QRectF(0, 0, picture.width() * scale, picture.height() * scale), picture);
    // False too when the painter could not begin on the device.
    return painter.end();
}

} // namespace webpane
