#pragma once

// The scenes the benchmarks measure with.

#include <QByteArray>
#include <QString> // QByteArray + QByteArray, under QT_USE_QSTRINGBUILDER

#include <cmath>

namespace benchscenes {

// A smooth surface over side × side points: (side - 1)² × 2 triangles,
// about 80,000 (1.9 MB of VRML) for side 200. Its material's colour stands
// alone on the first line, "diffuseColor 0.3 0.6 0.9", to be typed over.
inline QByteArray surface(int side)
{
    QByteArray text = "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { diffuseColor 0.3 0.6 0.9 } }\n"
                      " geometry IndexedFaceSet { creaseAngle 1.6 coord Coordinate { point [\n";
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const double x = -3 + 6.0 * i / (side - 1), y = -3 + 6.0 * j / (side - 1);
            text += QByteArray::number(x, 'f', 4) + ' ' + QByteArray::number(std::sin(x) * std::cos(y), 'f', 4) + ' '
                + QByteArray::number(y, 'f', 4) + ",\n";
        }
    }
    text += "] }\n coordIndex [\n";
    for (int j = 0; j + 1 < side; ++j) {
        for (int i = 0; i + 1 < side; ++i) {
            const int a = j * side + i;
            text += QByteArray::number(a) + ' ' + QByteArray::number(a + side) + ' ' + QByteArray::number(a + side + 1)
                + ' ' + QByteArray::number(a + 1) + " -1\n";
        }
    }
    text += "] } }\n";
    return text;
}

} // namespace benchscenes
