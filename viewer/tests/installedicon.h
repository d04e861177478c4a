#pragma once

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// The icon the package installs for `program` (packaging/de.kalkora.*.svg),
// drawn at size × size as a desktop's menu draws it.
inline QImage installedIcon(const QString &program, int size)
{
    QSvgRenderer svg(QStringLiteral(KALKORA_CONTENT_DIR "/../packaging/de.kalkora.%1.svg").arg(program));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!svg.isValid())
        return {};
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

// What a window's icon shows at size × size, comparable with installedIcon().
inline QImage iconPicture(const QIcon &icon, int size)
{
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
