#pragma once

#include <QColor>
#include <QQuaternion>
#include <QString>
#include <QVector3D>

#include <vector>

namespace scene {

// One corner of a surface, in world space, with the material it is lit with.
struct SurfacePoint {
    QVector3D position;
    QVector3D normal;   // unit length; zero where the scene gives none
    QVector3D diffuse;  // 0..1 per channel
    QVector3D emissive; // 0..1 per channel
    float opacity = 1.0f;
};

struct Triangle {
    SurfacePoint corner[3];
    // A closed surface seen from outside (VRML's solid): its back, where the
    // corners run clockwise, is never seen and is not drawn.
    bool solid = false;
};

// Lines and points are not lit: they keep their colour.
struct LineSegment {
    QVector3D from;
    QVector3D to;
    QVector3D colour;
    float opacity = 1.0f;
};

struct Dot {
    QVector3D position;
    QVector3D colour;
    float opacity = 1.0f;
};

struct Light {
    enum Kind { Directional, Point };
    Kind kind = Directional;
    QVector3D vector; // the direction the light travels, or where it stands
    QVector3D colour{1, 1, 1};
    float intensity = 1.0f;
    float ambientIntensity = 0.0f;
};

// A camera the scene offers (a VRML Viewpoint), in world space.
struct Viewpoint {
    QString name; // its DEF name, empty when it has none
    QVector3D position;
    QQuaternion orientation; // turns the view direction -Z and up +Y into the scene
    float fieldOfView = 0.785398f;
    // Its place among the Viewpoints written in the scene's own text, from 0
    // (those in a PROTO's body not counted); -1 for one of an inlined file.
    int written = -1;
};

// An axis-aligned box; empty until something is added.
struct Box {
    QVector3D min{1, 1, 1};
    QVector3D max{-1, -1, -1};

    bool isEmpty() const { return min.x() > max.x(); }
    void add(const QVector3D &p)
    {
        if (isEmpty()) {
            min = max = p;
            return;
        }
        min = QVector3D(qMin(min.x(), p.x()), qMin(min.y(), p.y()), qMin(min.z(), p.z()));
        max = QVector3D(qMax(max.x(), p.x()), qMax(max.y(), p.y()), qMax(max.z(), p.z()));
    }
    QVector3D centre() const { return isEmpty() ? QVector3D() : (min + max) / 2; }
    float radius() const { return isEmpty() ? 0.0f : (max - min).length() / 2; }
};

// A scene turned into what the rasteriser draws: world-space primitives with
// their colours, the lights, the cameras and the background.
struct Mesh {
    std::vector<Triangle> triangles;
    std::vector<LineSegment> lines;
    std::vector<Dot> dots;
    std::vector<Light> lights;
    std::vector<Viewpoint> viewpoints;
    bool headlight = true;
    QColor background = Qt::white;
    Box bounds;

    bool isEmpty() const { return triangles.empty() && lines.empty() && dots.empty(); }
};

} // namespace scene
