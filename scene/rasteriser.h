#pragma once

#include "camera.h"
#include "mesh.h"

#include <QImage>
#include <QSize>

#include <memory>

namespace scene {

// Draws a mesh as a camera sees it, in software: z-buffered triangles with
// per-corner lighting (the headlight and the scene's lights), blended
// transparent surfaces drawn back to front, lines and points, and edges
// smoothed by drawing supersampling² samples per pixel. The frame is split
// into bands drawn on all cores. Keeps its buffers between frames.
class Rasteriser final {
public:
    Rasteriser();
    ~Rasteriser();
    Rasteriser(const Rasteriser &) = delete;
    Rasteriser &operator=(const Rasteriser &) = delete;

    QImage draw(const Mesh &mesh, const Camera &camera, const QSize &size, int supersampling = 2);

private:
    struct Buffers;
    std::unique_ptr<Buffers> m_buffers;
};

} // namespace scene
