#include "rasteriser.h"

#include <QMatrix4x4>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace scene {
namespace {

// A corner on screen, in sample coordinates: w is 1/depth (larger is nearer),
// r g b a its colour after lighting.
struct ScreenCorner {
    float x, y, w;
    float r, g, b, a;
};

struct ScreenTriangle {
    ScreenCorner c[3];
};

// A corner in camera space with its colour, before clipping and projection.
struct ViewCorner {
    QVector3D p;
    QVector4D colour;
};

// Everything a frame needs to turn world space into samples.
struct FrameSetup {
    QMatrix4x4 view;
    QMatrix3x3 normalTurn; // world normals into camera space
    int width = 0, height = 0; // in samples
    float centreX = 0, centreY = 0, scale = 1;
    float nearDepth = 1e-6f;
    int supersampling = 1;
    struct ViewLight {
        bool directional;
        QVector3D vector; // towards the light (directional) or where it is
        QVector3D colour;
    };
    std::vector<ViewLight> lights;
    bool headlight = true;
    float ambient = 0.12f;
};

constexpr int bandsPerThread = 6;

int threadCount()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

// Runs work(i) for i in [0, count), spread over all cores.
template<typename Work>
void parallelFor(int count, Work work)
{
    const int threads = std::min(threadCount(), count);
    std::atomic<int> next{0};
    auto run = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(run);
    run();
    for (std::thread &h : helpers)
        h.join();
}

std::uint32_t packed(float r, float g, float b)
{
    auto byte = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return 0xff000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

float farthestDepth(const Box &box, const QMatrix4x4 &view)
{
    float farthest = 0;
    for (int i = 0; i < 8; ++i) {
        const QVector3D corner((i & 1) ? box.max.x() : box.min.x(), (i & 2) ? box.max.y() : box.min.y(),
                               (i & 4) ? box.max.z() : box.min.z());
        farthest = std::max(farthest, -view.map(corner).z());
    }
    return farthest;
}

FrameSetup setupFrame(const Mesh &mesh, const Camera &camera, const QSize &size, int supersampling)
{
    FrameSetup f;
    const QQuaternion back = camera.orientation.normalized().conjugated();
    f.view.rotate(back);
    f.view.translate(-camera.position);
    f.normalTurn = f.view.normalMatrix();
    f.supersampling = supersampling;
    f.width = size.width() * supersampling;
    f.height = size.height() * supersampling;
    f.centreX = f.width / 2.0f;
    f.centreY = f.height / 2.0f;
    f.scale = projectionScale(camera, size) * supersampling;
    f.nearDepth = std::max(farthestDepth(mesh.bounds, f.view) * 1e-5f, 1e-9f);
    f.headlight = mesh.headlight;
    for (const Light &light : mesh.lights) {
        const QVector3D c = light.colour * light.intensity;
        if (light.kind == Light::Directional)
            f.lights.push_back({true, -back.rotatedVector(light.vector).normalized(), c});
        else
            f.lights.push_back({false, f.view.map(light.vector), c});
        f.ambient += light.ambientIntensity * light.intensity * 0.5f;
    }
    f.ambient = std::min(f.ambient, 0.6f);
    return f;
}

QVector4D litColour(const FrameSetup &f, const SurfacePoint &s, const QVector3D &p, const QVector3D &n)
{
    QVector3D light(f.ambient, f.ambient, f.ambient);
    if (f.headlight) {
        const float d = std::max(QVector3D::dotProduct(n, (-p).normalized()), 0.0f);
        light += QVector3D(d, d, d);
    }
    for (const FrameSetup::ViewLight &l : f.lights) {
        const QVector3D towards = l.directional ? l.vector : (l.vector - p).normalized();
        light += l.colour * std::max(QVector3D::dotProduct(n, towards), 0.0f);
    }
    return QVector4D(s.emissive + s.diffuse * light, s.opacity);
}

ScreenCorner projected(const FrameSetup &f, const ViewCorner &v)
{
    const float w = 1.0f / -v.p.z();
    return {f.centreX + v.p.x() * w * f.scale, f.centreY - v.p.y() * w * f.scale, w,
            v.colour.x(), v.colour.y(), v.colour.z(), v.colour.w()};
}

ViewCorner between(const ViewCorner &a, const ViewCorner &b, float nearZ)
{
    const float t = (nearZ - a.p.z()) / (b.p.z() - a.p.z());
    return {a.p + (b.p - a.p) * t, a.colour + (b.colour - a.colour) * t};
}

// Cuts a camera-space triangle at the near plane and hands out the one or two
// screen triangles that remain.
template<typename Emit>
void clipAndProject(const FrameSetup &f, const ViewCorner (&v)[3], Emit emit)
{
    const float nearZ = -f.nearDepth;
    ViewCorner kept[4];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const ViewCorner &a = v[i];
        const ViewCorner &b = v[(i + 1) % 3];
        const bool aIn = a.p.z() <= nearZ;
        const bool bIn = b.p.z() <= nearZ;
        if (aIn)
            kept[count++] = a;
        if (aIn != bIn)
            kept[count++] = between(a, b, nearZ);
    }
    if (count < 3)
        return;
    const ScreenCorner s0 = projected(f, kept[0]);
    for (int i = 1; i + 1 < count; ++i)
        emit(ScreenTriangle{{s0, projected(f, kept[i]), projected(f, kept[i + 1])}});
}

template<typename Emit>
void shadeTriangle(const FrameSetup &f, const Triangle &t, Emit emit)
{
    ViewCorner v[3];
    for (int i = 0; i < 3; ++i)
        v[i].p = f.view.map(t.corner[i].position);
    QVector3D facing = QVector3D::crossProduct(v[1].p - v[0].p, v[2].p - v[0].p);
    if (QVector3D::dotProduct(facing, v[0].p) > 0) {
        if (t.solid)
            return; // the back of a closed surface
        facing = -facing; // two-sided: the side the camera sees is lit
    }
    facing.normalize();
    for (int i = 0; i < 3; ++i) {
        const QVector3D &wn = t.corner[i].normal;
        QVector3D n = wn.isNull() ? facing
                                  : QVector3D(f.normalTurn(0, 0) * wn.x() + f.normalTurn(0, 1) * wn.y() + f.normalTurn(0, 2) * wn.z(),
                                              f.normalTurn(1, 0) * wn.x() + f.normalTurn(1, 1) * wn.y() + f.normalTurn(1, 2) * wn.z(),
                                              f.normalTurn(2, 0) * wn.x() + f.normalTurn(2, 1) * wn.y() + f.normalTurn(2, 2) * wn.z());
        if (QVector3D::dotProduct(n, facing) < 0)
            n = -n;
        v[i].colour = litColour(f, t.corner[i], v[i].p, n);
    }
    clipAndProject(f, v, emit);
}

// A line becomes a thin screen-space quad, about one pixel wide, drawn a
// little in front of the surface it lies on.
template<typename Emit>
void shadeLine(const FrameSetup &f, const LineSegment &line, Emit emit)
{
    ViewCorner a{f.view.map(line.from), QVector4D(line.colour, line.opacity)};
    ViewCorner b{f.view.map(line.to), QVector4D(line.colour, line.opacity)};
    const float nearZ = -f.nearDepth;
    if (a.p.z() > nearZ && b.p.z() > nearZ)
        return;
    if (a.p.z() > nearZ)
        a = between(a, b, nearZ);
    else if (b.p.z() > nearZ)
        b = between(a, b, nearZ);
    ScreenCorner s = projected(f, a), e = projected(f, b);
    s.w *= 1.002f;
    e.w *= 1.002f;
    const float half = 0.6f * f.supersampling;
    float dx = e.x - s.x, dy = e.y - s.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length < 1e-6f) {
        dx = 1;
        dy = 0;
    } else {
        dx /= length;
        dy /= length;
    }
    const float nx = -dy * half, ny = dx * half, ex = dx * half, ey = dy * half;
    auto at = [](ScreenCorner c, float x, float y) {
        c.x += x;
        c.y += y;
        return c;
    };
    const ScreenCorner q0 = at(s, nx - ex, ny - ey), q1 = at(s, -nx - ex, -ny - ey);
    const ScreenCorner q2 = at(e, -nx + ex, -ny + ey), q3 = at(e, nx + ex, ny + ey);
    emit(ScreenTriangle{{q0, q1, q2}});
    emit(ScreenTriangle{{q0, q2, q3}});
}

template<typename Emit>
void shadeDot(const FrameSetup &f, const Dot &dot, Emit emit)
{
    const ViewCorner v{f.view.map(dot.position), QVector4D(dot.colour, dot.opacity)};
    if (v.p.z() > -f.nearDepth)
        return;
    ScreenCorner c = projected(f, v);
    c.w *= 1.002f;
    const float half = 1.0f * f.supersampling;
    auto at = [c](float x, float y) {
        ScreenCorner d = c;
        d.x += x;
        d.y += y;
        return d;
    };
    emit(ScreenTriangle{{at(-half, -half), at(half, -half), at(half, half)}});
    emit(ScreenTriangle{{at(-half, -half), at(half, half), at(-half, half)}});
}

bool onScreen(const FrameSetup &f, const ScreenTriangle &t)
{
    float minX = t.c[0].x, maxX = minX, minY = t.c[0].y, maxY = minY;
    for (const ScreenCorner &c : t.c) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.w))
            return false;
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return maxX >= 0 && maxY >= 0 && minX <= f.width && minY <= f.height;
}

// The triangles of one part of the mesh, split by what they need.
struct Shaded {
    std::vector<ScreenTriangle> opaque;
    std::vector<ScreenTriangle> transparent;
};

void shadePart(const FrameSetup &f, const Mesh &mesh, int part, int parts, Shaded &out)
{
    auto emit = [&](const ScreenTriangle &t) {
        if (!onScreen(f, t))
            return;
        const bool seeThrough = t.c[0].a < 0.999f || t.c[1].a < 0.999f || t.c[2].a < 0.999f;
        (seeThrough ? out.transparent : out.opaque).push_back(t);
    };
    auto range = [&](std::size_t count) {
        return std::pair<std::size_t, std::size_t>(count * part / parts, count * (part + 1) / parts);
    };
    const auto [t0, t1] = range(mesh.triangles.size());
    out.opaque.reserve(t1 - t0);
    for (std::size_t i = t0; i < t1; ++i)
        shadeTriangle(f, mesh.triangles[i], emit);
    const auto [l0, l1] = range(mesh.lines.size());
    for (std::size_t i = l0; i < l1; ++i)
        shadeLine(f, mesh.lines[i], emit);
    const auto [d0, d1] = range(mesh.dots.size());
    for (std::size_t i = d0; i < d1; ++i)
        shadeDot(f, mesh.dots[i], emit);
}

// One band of rows of the sample buffers.
struct Band {
    int top, bottom; // rows [top, bottom)
    int width;
    float *depth;
    std::uint32_t *colour;
};

std::uint32_t blended(std::uint32_t under, float r, float g, float b, float a)
{
    const float ur = ((under >> 16) & 0xff) / 255.0f, ug = ((under >> 8) & 0xff) / 255.0f, ub = (under & 0xff) / 255.0f;
    return packed(r * a + ur * (1 - a), g * a + ug * (1 - a), b * a + ub * (1 - a));
}

// Fills the samples of one triangle inside a band; see-through triangles
// blend and leave the depth as it is.
void fill(const Band &band, const ScreenTriangle &tri, bool blend)
{
    const ScreenCorner *v0 = &tri.c[0], *v1 = &tri.c[1], *v2 = &tri.c[2];
    float area = (v1->x - v0->x) * (v2->y - v0->y) - (v2->x - v0->x) * (v1->y - v0->y);
    if (std::fabs(area) < 1e-8f)
        return;
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    const int x0 = std::max(0, int(std::floor(std::min({v0->x, v1->x, v2->x}))));
    const int x1 = std::min(band.width - 1, int(std::ceil(std::max({v0->x, v1->x, v2->x}))));
    const int y0 = std::max(band.top, int(std::floor(std::min({v0->y, v1->y, v2->y}))));
    const int y1 = std::min(band.bottom - 1, int(std::ceil(std::max({v0->y, v1->y, v2->y}))));
    if (x0 > x1 || y0 > y1)
        return;

    // Edge functions: e12 weighs v0, e20 weighs v1, e01 weighs v2.
    auto edge = [](const ScreenCorner *a, const ScreenCorner *b, float px, float py) {
        return (b->x - a->x) * (py - a->y) - (b->y - a->y) * (px - a->x);
    };
    const float dx12 = -(v2->y - v1->y), dx20 = -(v0->y - v2->y), dx01 = -(v1->y - v0->y);
    const float inv = 1.0f / area;
    auto gradient = [&](float a0, float a1, float a2) { return (a0 * dx12 + a1 * dx20 + a2 * dx01) * inv; };
    const float dw = gradient(v0->w, v1->w, v2->w);
    const float dr = gradient(v0->r, v1->r, v2->r), dg = gradient(v0->g, v1->g, v2->g);
    const float db = gradient(v0->b, v1->b, v2->b), da = gradient(v0->a, v1->a, v2->a);

    for (int y = y0; y <= y1; ++y) {
        const float px = x0 + 0.5f, py = y + 0.5f;
        float e12 = edge(v1, v2, px, py), e20 = edge(v2, v0, px, py), e01 = edge(v0, v1, px, py);
        const float l0 = e12 * inv, l1 = e20 * inv, l2 = e01 * inv;
        float w = l0 * v0->w + l1 * v1->w + l2 * v2->w;
        float r = l0 * v0->r + l1 * v1->r + l2 * v2->r;
        float g = l0 * v0->g + l1 * v1->g + l2 * v2->g;
        float b = l0 * v0->b + l1 * v1->b + l2 * v2->b;
        float a = l0 * v0->a + l1 * v1->a + l2 * v2->a;
        float *depth = band.depth + std::size_t(y - band.top) * band.width;
        std::uint32_t *colour = band.colour + std::size_t(y - band.top) * band.width;
        for (int x = x0; x <= x1; ++x) {
            if (e12 >= 0 && e20 >= 0 && e01 >= 0 && w > depth[x]) {
                if (blend) {
                    colour[x] = blended(colour[x], r, g, b, std::clamp(a, 0.0f, 1.0f));
                } else {
                    depth[x] = w;
                    colour[x] = packed(r, g, b);
                }
            }
            e12 += dx12;
            e20 += dx20;
            e01 += dx01;
            w += dw;
            r += dr;
            g += dg;
            b += db;
            a += da;
        }
    }
}

std::pair<int, int> rowsOf(const ScreenTriangle &t)
{
    const float top = std::min({t.c[0].y, t.c[1].y, t.c[2].y});
    const float bottom = std::max({t.c[0].y, t.c[1].y, t.c[2].y});
    return {int(std::floor(top)), int(std::ceil(bottom))};
}

// Which band each triangle of a list touches: per band, the list's indices.
std::vector<std::vector<std::uint32_t>> binned(const std::vector<ScreenTriangle> &list, int bandHeight, int bands)
{
    std::vector<std::vector<std::uint32_t>> bins(bands);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto [top, bottom] = rowsOf(list[i]);
        const int first = std::clamp(top / bandHeight, 0, bands - 1);
        const int last = std::clamp(bottom / bandHeight, 0, bands - 1);
        for (int b = first; b <= last; ++b)
            bins[b].push_back(std::uint32_t(i));
    }
    return bins;
}

float meanDepth(const ScreenTriangle &t) { return t.c[0].w + t.c[1].w + t.c[2].w; }

} // namespace

// Kept between frames, so that a frame allocates nothing once the sizes settle.
struct Rasteriser::Buffers {
    std::vector<float> depth;
    std::vector<std::uint32_t> colour;
    std::vector<Shaded> shaded;
};

Rasteriser::Rasteriser() : m_buffers(std::make_unique<Buffers>()) {}
Rasteriser::~Rasteriser() = default;

QImage Rasteriser::draw(const Mesh &mesh, const Camera &camera, const QSize &size, int supersampling)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    supersampling = std::clamp(supersampling, 1, 4);
    const FrameSetup f = setupFrame(mesh, camera, image.size(), supersampling);
    const std::size_t samples = std::size_t(f.width) * f.height;
    std::vector<float> &depth = m_buffers->depth;
    std::vector<std::uint32_t> &colour = m_buffers->colour;
    depth.assign(samples, 0.0f);
    colour.assign(samples, mesh.background.rgb() | 0xff000000u);

    const int parts = threadCount();
    std::vector<Shaded> &shaded = m_buffers->shaded;
    shaded.resize(parts);
    for (Shaded &s : shaded) {
        s.opaque.clear();
        s.transparent.clear();
    }
    parallelFor(parts, [&](int part) { shadePart(f, mesh, part, parts, shaded[part]); });

    std::vector<ScreenTriangle> seeThrough;
    for (const Shaded &s : shaded)
        seeThrough.insert(seeThrough.end(), s.transparent.begin(), s.transparent.end());
    std::stable_sort(seeThrough.begin(), seeThrough.end(),
                     [](const ScreenTriangle &a, const ScreenTriangle &b) { return meanDepth(a) < meanDepth(b); });

    const int bands = std::max(1, std::min(parts * bandsPerThread, image.height()));
    const int bandHeight = ((image.height() + bands - 1) / bands) * supersampling;
    std::vector<std::vector<std::vector<std::uint32_t>>> opaqueBins(parts);
    parallelFor(parts, [&](int part) { opaqueBins[part] = binned(shaded[part].opaque, bandHeight, bands); });
    const auto seeThroughBins = binned(seeThrough, bandHeight, bands);

    parallelFor(bands, [&](int index) {
        const int top = index * bandHeight;
        const int bottom = std::min(f.height, top + bandHeight);
        if (top >= bottom)
            return;
        const Band band{top, bottom, f.width, depth.data() + std::size_t(top) * f.width,
                        colour.data() + std::size_t(top) * f.width};
        for (int part = 0; part < parts; ++part)
            for (std::uint32_t i : opaqueBins[part][index])
                fill(band, shaded[part].opaque[i], false);
        for (std::uint32_t i : seeThroughBins[index])
            fill(band, seeThrough[i], true);
        // Each pixel is the mean of its samples.
        if (supersampling == 1) {
            for (int y = top; y < bottom; ++y)
                std::copy_n(colour.data() + std::size_t(y) * f.width, f.width,
                            reinterpret_cast<std::uint32_t *>(image.scanLine(y)));
            return;
        }
        const int n = supersampling * supersampling;
        for (int y = top / supersampling; y < bottom / supersampling; ++y) {
            auto *line = reinterpret_cast<std::uint32_t *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                std::uint32_t r = 0, g = 0, b = 0;
                for (int sy = 0; sy < supersampling; ++sy) {
                    const std::uint32_t *s = colour.data() + std::size_t(y * supersampling + sy) * f.width + x * supersampling;
                    for (int sx = 0; sx < supersampling; ++sx) {
                        r += (s[sx] >> 16) & 0xff;
                        g += (s[sx] >> 8) & 0xff;
                        b += s[sx] & 0xff;
                    }
                }
                line[x] = 0xff000000u | ((r / n) << 16) | ((g / n) << 8) | (b / n);
            }
        }
    });
    return image;
}

} // namespace scene
