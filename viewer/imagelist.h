#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPixmap>

namespace viewer {

// A list of small pictures of one size that a view may draw its items with;
// never shown itself.
class ImageList final : public QObject {
    Q_OBJECT
public:
    ImageList(QList<QPixmap> pictures, QColor maskColor, QObject *parent = nullptr);

    const QList<QPixmap> &pictures() const { return m_pictures; }
    QColor maskColor() const { return m_maskColor; }

private:
    QList<QPixmap> m_pictures;
    QColor m_maskColor;
};

} // namespace viewer
