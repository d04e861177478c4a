/*
 * Builds the column of a pane, with the view and a message label stacked so that one of them shows
 * at a time, and hands the parts back for the caller to switch and extend.
 */
#include "paneframe.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace webpane {

PaneFrame buildPaneFrame(QWidget &pane, QWidget *view)
{
    PaneFrame frame;
    frame.column = new QVBoxLayout(&pane);
    frame.column->setContentsMargins(0, 0, 0, 0);
    frame.column->setSpacing(0);
    frame.column->setSizeConstraint(QLayout::SetNoConstraint); // the caller sizes the pane, even to nothing
    frame.stack = new QStackedLayout;
    frame.stack->addWidget(view);
    frame.message = new QLabel;
    frame.message->setObjectName(QStringLiteral("paneMessage"));
    frame.message->setAlignment(Qt::AlignCenter);
    frame.message->setWordWrap(true);
    // Markup in a message appears as written.
    frame.message->setTextFormat(Qt::PlainText);
    frame.message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    frame.message->setMargin(24);
    frame.stack->addWidget(frame.message);
    // The stretch gives spare height to the stack.
    frame.column->addLayout(frame.stack, 1);
    return frame;
}

} // namespace webpane
