#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QStringView>

// The viewer's pictures, drawn in code: no image files to ship or license.
// Only the program's icon is the SVG file its menu entry shows too.
namespace viewer::icons {

// The window's and the program's icon, drawn from the SVG file at the sizes
// a desktop asks for; null when the file cannot be read.
QIcon programIcon(QStringView svgFile);

// The pictures of the three buttons above the page pane.
QIcon leftArrow();
QIcon rightArrow();
QIcon openBook();

// The colour that counts as transparent in the image list's pictures.
inline const QColor imageListMask{192, 192, 192};

// The six 16 x 16 pictures of the image list, in this order: a screen with a
// curve, an arrow, a blue screen, a zig-zag graph, drawing pens, a parabola.
// Drawn on the mask colour, which their masks leave out.
QList<QPixmap> imageListPictures();

} // namespace viewer::icons
