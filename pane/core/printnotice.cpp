/*
 * Shows one message at a time in a frame laid over the foot of an area. tell() ends whatever the
 * previous message left running, fills in icon and text, then places and shows the frame. After a
 * success a timer starts the fade, whose end hides the frame; a failure starts no timer. Resizes
 * of the area arrive through an event filter and place a visible notice anew.
 */
#include "printnotice.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace webpane {

namespace {

constexpr int shownMs = 5000;
constexpr int fadeMs = 800;
constexpr int margin = 8;
constexpr int widest = 560;

} // namespace

PrintNotice::PrintNotice(QWidget *area) : QFrame(area), m_area(area)
{
    setObjectName(QStringLiteral("printNotice"));
    setAccessibleName(QStringLiteral("Druckmeldung"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The colours of a tool tip: readable on a light and a dark desktop alike.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    setPalette(colours);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 4, 6);
    m_icon = new QLabel;
    row->addWidget(m_icon, 0, Qt::AlignTop);
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("printNoticeText"));
    // A "<" or "&" in the message is shown as it stands instead of being read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_text, 1);
    m_close = new QToolButton;
    m_close->setObjectName(QStringLiteral("printNoticeClose"));
    m_close->setAutoRaise(true);
    m_close->setText(QStringLiteral("\u00d7"));
    m_close->setToolTip(QStringLiteral("Schließen"));
    m_close->setAccessibleName(QStringLiteral("Druckmeldung schließen"));
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
    row->addWidget(m_close, 0, Qt::AlignTop);

    auto *opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(1);
    // The widget owns the effect from here on; tell() relies on this very type when it casts
    // graphicsEffect().
    setGraphicsEffect(opacity);
    m_fade = new QPropertyAnimation(opacity, "opacity", this);
    m_fade->setDuration(fadeMs);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QPropertyAnimation::finished, this, &QWidget::hide);
    m_fadeTimer = new QTimer(this);
    m_fadeTimer->setSingleShot(true);
    m_fadeTimer->setInterval(shownMs);
    connect(m_fadeTimer, &QTimer::timeout, this, &PrintNotice::fadeOut);

    area->installEventFilter(this);
    hide();
}

void PrintNotice::tell(bool success, const QString &text)
{
    // A success told 5.5 seconds ago is half a second into its fade. Unless timer and fade are
    // stopped and the opacity is set back, the new text would turn pale and be hidden with the old
    // one.
    m_fadeTimer->stop();
    m_fade->stop();
    static_cast<QGraphicsOpacityEffect *>(graphicsEffect())->setOpacity(1);
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    m_icon->setPixmap(style()->standardIcon(success ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxWarning)
                          .pixmap(side, side));
    m_text->setText(text);
    place();
    show();
    raise();
    if (success)
        m_fadeTimer->start(); // a failure waits for the reader
}

void PrintNotice::fadeOut()
{
    m_fade->start();
}

bool PrintNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize && isVisible())
        place();
    return QFrame::eventFilter(watched, event);
}

// Centred at the foot of the area, as wide as its longest line needs (within
// reason: a longer line wraps).
void PrintNotice::place()
{
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    const int textWidth = m_text->fontMetrics().size(0, m_text->text()).width() + 2 * m_text->margin() + 2;
    const int natural = 2 * frameWidth() + margins.left() + margins.right() + m_icon->sizeHint().width() + spacing
                        + textWidth + spacing + m_close->sizeHint().width();
    // With a natural width of 700, an area 400 wide gives min(384, 560) = 384 and the text wraps;
    // an area 1000 wide gives 560, placed at x = 220.
    const int width = qMin(qMax(0, m_area->width() - 2 * margin), qMin(widest, natural));
    // The layout may still hold sizes for the previous text, so they are dropped before it is
    // asked for the height at this width.
    layout()->invalidate();
    const int height = layout()->totalHeightForWidth(width);
    setGeometry((m_area->width() - width) / 2, qMax(0, m_area->height() - height - margin), width, height);
}

} // namespace webpane
