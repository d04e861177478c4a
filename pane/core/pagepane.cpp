#include "pagepane.h"

#include "twips.h"

#include <QWidget>

namespace webpane {

bool PagePane::setWidthInTwips(int twipsValue)
{
    if (twipsValue < 0)
        return false;
    QWidget *w = widget();
    w->resize(twips::toPixels(twipsValue), w->height());
    return true;
}

bool PagePane::setHeightInTwips(int twipsValue)
{
    if (twipsValue < 0)
        return false;
    QWidget *w = widget();
    w->resize(w->width(), twips::toPixels(twipsValue));
    return true;
}

int PagePane::widthInTwips() { return twips::fromPixels(widget()->width()); }
int PagePane::heightInTwips() { return twips::fromPixels(widget()->height()); }

} // namespace webpane
