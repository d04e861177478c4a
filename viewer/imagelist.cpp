#include "imagelist.h"

namespace viewer {

ImageList::ImageList(QList<QPixmap> pictures, QColor maskColor, QObject *parent)
    : QObject(parent)
    , m_pictures(std::move(pictures))
    , m_maskColor(maskColor)
{
}

} // namespace viewer
