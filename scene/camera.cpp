#include "camera.h"

#include <cmath>

namespace scene {
namespace {

// The depth of a point in front of the camera, never less than a small part
// of the distance, so that moves stay finite next to the point.
float depthOf(const Camera &camera, const QVector3D &point)
{
    const float depth = QVector3D::dotProduct(point - camera.position, camera.forward());
    const float distance = (point - camera.position).length();
    return std::max(depth, std::max(distance * 0.05f, 1e-6f));
}

// The direction from the camera through a pixel of the view.
QVector3D rayThrough(const Camera &camera, const QPointF &pixel, const QSize &view)
{
    const float scale = projectionScale(camera, view);
    const float x = float(pixel.x() - view.width() / 2.0) / scale;
    const float y = float(view.height() / 2.0 - pixel.y()) / scale;
    return (camera.forward() + camera.right() * x + camera.up() * y).normalized();
}

} // namespace

float projectionScale(const Camera &camera, const QSize &view)
{
    const int side = std::max(1, std::min(view.width(), view.height()));
    return side / 2.0f / std::tan(camera.fieldOfView / 2);
}

Camera framing(const Box &box, float fieldOfView)
{
    Camera camera;
    camera.fieldOfView = fieldOfView;
    if (box.isEmpty())
        return camera;
    const float radius = std::max(box.radius(), 1e-6f);
    const float distance = radius / std::sin(fieldOfView / 2) * 1.05f;
    camera.position = box.centre() + QVector3D(0, 0, distance);
    return camera;
}

Camera startCamera(const Mesh &mesh, const QString &viewpointName)
{
    const Viewpoint *chosen = mesh.viewpoints.empty() ? nullptr : &mesh.viewpoints.front();
    if (!viewpointName.isEmpty()) {
        for (const Viewpoint &vp : mesh.viewpoints) {
            if (vp.name == viewpointName) {
                chosen = &vp;
                break;
            }
        }
    }
    return chosen ? viewpointCamera(*chosen) : framing(mesh.bounds);
}

Camera viewpointCamera(const Viewpoint &viewpoint)
{
    Camera camera;
    camera.position = viewpoint.position;
    camera.orientation = viewpoint.orientation.normalized();
    camera.fieldOfView = viewpoint.fieldOfView;
    return camera;
}

Camera orbited(const Camera &camera, const QVector3D &centre, float yaw, float pitch)
{
    const QQuaternion turn = QQuaternion::fromAxisAndAngle(QVector3D(0, 1, 0), qRadiansToDegrees(yaw))
        * QQuaternion::fromAxisAndAngle(camera.right(), qRadiansToDegrees(pitch));
    Camera result = camera;
    result.position = centre + turn.rotatedVector(camera.position - centre);
    result.orientation = (turn * camera.orientation).normalized();
    return result;
}

Camera panned(const Camera &camera, const QVector3D &centre, const QPointF &delta, const QSize &view)
{
    const float perPixel = depthOf(camera, centre) / projectionScale(camera, view);
    Camera result = camera;
    result.position -= camera.right() * float(delta.x()) * perPixel;
    result.position += camera.up() * float(delta.y()) * perPixel;
    return result;
}

Camera zoomed(const Camera &camera, const QVector3D &centre, float factor, const QPointF &pointer,
              const QSize &view)
{
    if (!(factor > 0) || !std::isfinite(factor))
        return camera;
    const QVector3D ray = rayThrough(camera, pointer, view);
    const float along = depthOf(camera, centre) / std::max(QVector3D::dotProduct(ray, camera.forward()), 0.05f);
    Camera result = camera;
    result.position += ray * (along * (1.0f - 1.0f / factor));
    return result;
}

} // namespace scene
