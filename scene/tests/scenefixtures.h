#pragma once

// Tiny scenes whose pixels are known, shared by the scene tests.

#include <QByteArray>
#include <QString> // QByteArray + QByteArray, under QT_USE_QSTRINGBUILDER

namespace scenefixtures {

inline QByteArray box(const char *colour, const char *extra = "")
{
    return QByteArray("#VRML V2.0 utf8\n"
                      "Background { skyColor [ 0 0 1 ] }\n"
                      "Shape { appearance Appearance { material Material { diffuseColor ")
        + colour + " " + extra + " } } geometry Box { size 2 2 2 } }\n";
}

// A red box at the origin and a green one nearer to a camera on +Z.
inline QByteArray twoBoxes(bool nearerFirst)
{
    const QByteArray red = "Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } } geometry Box { size 4 4 1 } }\n";
    const QByteArray green = "Transform { translation 0 0 2 children Shape { appearance Appearance { material "
                             "Material { diffuseColor 0 1 0 } } geometry Box { size 1 1 1 } } }\n";
    return "#VRML V2.0 utf8\nViewpoint { position 0 0 12 }\n" + (nearerFirst ? green + red : red + green);
}

// A cube whose front face (+Z) is red and whose right face (+X) is green.
inline QByteArray colouredCube(const char *viewpoint)
{
    return QByteArray("#VRML V2.0 utf8\n") + viewpoint
        + "\nShape { appearance Appearance { material Material { } }\n"
          " geometry IndexedFaceSet { colorPerVertex FALSE\n"
          "  coord Coordinate { point [ -1 -1 1, 1 -1 1, 1 1 1, -1 1 1, -1 -1 -1, 1 -1 -1, 1 1 -1, -1 1 -1 ] }\n"
          "  coordIndex [ 0 1 2 3 -1, 1 5 6 2 -1, 5 4 7 6 -1, 4 0 3 7 -1, 3 2 6 7 -1, 4 5 1 0 -1 ]\n"
          "  color Color { color [ 1 0 0, 0 1 0, 0 0 1, 0 0 1, 0 0 1, 0 0 1 ] } } }\n";
}

// One black horizontal line through the middle, on white.
inline QByteArray line()
{
    return "#VRML V2.0 utf8\nViewpoint { position 0 0 10 }\n"
           "Shape { appearance Appearance { material Material { emissiveColor 0 0 0 } }\n"
           " geometry IndexedLineSet { coord Coordinate { point [ -3 0 0, 3 0 0 ] } coordIndex [ 0 1 ] } }\n"
           "Shape { geometry PointSet { coord Coordinate { point [ 0 3 0 ] } } }\n";
}

} // namespace scenefixtures
