#pragma once

#include "mesh.h"

#include <QPointF>
#include <QQuaternion>
#include <QSize>
#include <QVector3D>

namespace scene {

// Where the scene is seen from: a VRML camera, looking along -Z of its
// orientation with +Y up; the field of view spans the smaller side of the view.
struct Camera {
    QVector3D position{0, 0, 10};
    QQuaternion orientation;
    float fieldOfView = 0.785398f;

    QVector3D forward() const { return orientation.rotatedVector(QVector3D(0, 0, -1)); }
    QVector3D up() const { return orientation.rotatedVector(QVector3D(0, 1, 0)); }
    QVector3D right() const { return orientation.rotatedVector(QVector3D(1, 0, 0)); }
};

// The camera a Viewpoint stands for.
Camera viewpointCamera(const Viewpoint &viewpoint);

// The camera a scene starts with: the Viewpoint of that DEF name, else the
// first Viewpoint, else one that frames the whole scene from the front.
Camera startCamera(const Mesh &mesh, const QString &viewpointName = QString());

// A camera looking along -Z at the box, far enough back to see all of it.
Camera framing(const Box &box, float fieldOfView = 0.785398f);

// Turns the camera around centre: yaw about the scene's up axis, pitch about
// the camera's right axis (radians).
Camera orbited(const Camera &camera, const QVector3D &centre, float yaw, float pitch);

// Moves the camera sideways so that the point at the depth of centre follows
// the pointer by delta pixels in a view of that size.
Camera panned(const Camera &camera, const QVector3D &centre, const QPointF &delta, const QSize &view);

// Moves the camera towards the point under the pointer (factor > 1) or away
// from it (factor < 1); the scene grows by about factor.
Camera zoomed(const Camera &camera, const QVector3D &centre, float factor, const QPointF &pointer,
              const QSize &view);

// Pixels per unit of camera-space x/z at the given view size (the projection's scale).
float projectionScale(const Camera &camera, const QSize &view);

} // namespace scene
