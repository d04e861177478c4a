#pragma once

#include <QFrame>

class QLabel;
class QPropertyAnimation;
class QTimer;
class QToolButton;

namespace webpane {

// A short note at the foot of an area of the window that tells how a print
// went. "An Drucker „…“ gesendet" fades after a few seconds; why a print
// failed stays until the reader closes it or the next print is told. It
// floats above the area's controls and takes no room from them.
class PrintNotice final : public QFrame {
    Q_OBJECT
public:
    explicit PrintNotice(QWidget *area);

    void tell(bool success, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void fadeOut();

    QWidget *m_area;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QToolButton *m_close = nullptr;
    QTimer *m_fadeTimer = nullptr;
    QPropertyAnimation *m_fade = nullptr;
};

} // namespace webpane
