#include "meshwire.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace scene {
namespace {

static_assert(std::is_trivially_copyable_v<Triangle> && std::is_trivially_copyable_v<LineSegment>
              && std::is_trivially_copyable_v<Dot> && std::is_trivially_copyable_v<Light>);

constexpr char magic[4] = {'K', 'S', 'Z', '2'};
// What a reading may hold at most: more is no honest reader's answer.
constexpr quint32 mostNotes = 100;
constexpr quint32 longestText = 20'000; // bytes of one note or reason
constexpr quint32 mostItems = 1'000'000; // triangles, lines, points, lights or viewpoints each
enum : quint32 { HoldsMesh = 1, HoldsError = 2 };

class Writer final {
public:
    QByteArray bytes;

    void number(quint32 n) { raw(&n, sizeof n); }
    void real(float f) { raw(&f, sizeof f); }
    // Cut to what the reading side takes (a file name in a scene may be long).
    void text(const QString &s)
    {
        const QByteArray utf8 = s.left(qsizetype(longestText / 4)).toUtf8();
        number(quint32(utf8.size()));
        bytes.append(utf8);
    }
    void vector(const QVector3D &v)
    {
        for (int i = 0; i < 3; ++i)
            real(v[i]);
    }
    template<typename T>
    void items(const std::vector<T> &v)
    {
        number(quint32(v.size()));
        raw(v.data(), v.size() * sizeof(T));
    }
    void raw(const void *data, std::size_t size) { bytes.append(static_cast<const char *>(data), qsizetype(size)); }
};

class Reader final {
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_bytes.size(); }

    quint32 number()
    {
        quint32 n = 0;
        raw(&n, sizeof n);
        return n;
    }
    float real()
    {
        float f = 0;
        raw(&f, sizeof f);
        return f;
    }
    QString text()
    {
        const quint32 size = number();
        if (size > longestText || !fits(size)) {
            m_ok = false;
            return {};
        }
        const QString s = QString::fromUtf8(m_bytes.constData() + m_at, qsizetype(size));
        m_at += size;
        return s;
    }
    QVector3D vector()
    {
        const float x = real(), y = real(), z = real();
        return QVector3D(x, y, z);
    }
    template<typename T>
    void items(std::vector<T> &v)
    {
        const quint32 count = number();
        if (!m_ok || count > mostItems || count > (m_bytes.size() - m_at) / sizeof(T)) {
            m_ok = false;
            return;
        }
        v.resize(count);
        raw(v.data(), count * sizeof(T));
    }

private:
    bool fits(std::size_t size)
    {
        if (m_ok && size <= std::size_t(m_bytes.size() - m_at))
            return true;
        m_ok = false;
        return false;
    }
    void raw(void *data, std::size_t size)
    {
        if (!fits(size))
            return;
        std::memcpy(data, m_bytes.constData() + m_at, size);
        m_at += qsizetype(size);
    }

    const QByteArray &m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

// What the rasteriser may be handed: finite coordinates, colours in 0..1.
bool finite(const QVector3D &v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool unit(float f) { return f >= 0.0f && f <= 1.0f; }
bool unitColour(const QVector3D &c) { return unit(c.x()) && unit(c.y()) && unit(c.z()); }

bool drawable(const SurfacePoint &p)
{
    return finite(p.position) && finite(p.normal) && unitColour(p.diffuse) && unitColour(p.emissive) && unit(p.opacity);
}
bool drawable(const Triangle &t) { return drawable(t.corner[0]) && drawable(t.corner[1]) && drawable(t.corner[2]); }
bool drawable(const LineSegment &l) { return finite(l.from) && finite(l.to) && unitColour(l.colour) && unit(l.opacity); }
bool drawable(const Dot &d) { return finite(d.position) && unitColour(d.colour) && unit(d.opacity); }
bool drawable(const Light &l)
{
    return (l.kind == Light::Directional || l.kind == Light::Point) && finite(l.vector) && unitColour(l.colour)
        && unit(l.intensity) && unit(l.ambientIntensity);
}

template<typename T>
bool allDrawable(const std::vector<T> &v)
{
    for (const T &item : v)
        if (!drawable(item))
            return false;
    return true;
}

SceneReading malformed()
{
    return {nullptr, QStringLiteral("Die Szene konnte nicht gelesen werden: der Leser hat unverständliche Daten geliefert."),
            {}, {}};
}

} // namespace

QByteArray encodeReading(const SceneReading &reading)
{
    Writer w;
    w.raw(magic, sizeof magic);
    w.number(reading.mesh ? HoldsMesh : HoldsError);
    const QStringList notes = reading.notes.mid(0, mostNotes);
    w.number(quint32(notes.size()));
    for (const QString &note : notes)
        w.text(note);
    if (!reading.mesh) {
        w.text(reading.error);
        w.text(reading.brief);
        return w.bytes;
    }
    const Mesh &mesh = *reading.mesh;
    w.items(mesh.triangles);
    w.items(mesh.lines);
    w.items(mesh.dots);
    w.items(mesh.lights);
    w.number(quint32(mesh.viewpoints.size()));
    for (const Viewpoint &v : mesh.viewpoints) {
        w.text(v.name);
        w.vector(v.position);
        w.real(v.orientation.scalar());
        w.vector(v.orientation.vector());
        w.real(v.fieldOfView);
        w.number(quint32(v.written + 1));
    }
    w.number(mesh.headlight);
    w.number(mesh.background.rgb());
    w.vector(mesh.bounds.min);
    w.vector(mesh.bounds.max);
    return w.bytes;
}

SceneReading decodeReading(const QByteArray &bytes)
{
    if (!bytes.startsWith(QByteArray::fromRawData(magic, sizeof magic)))
        return malformed();
    const QByteArray body = QByteArray::fromRawData(bytes.constData() + sizeof magic, bytes.size() - qsizetype(sizeof magic));
    Reader r(body);
    SceneReading reading;
    const quint32 holds = r.number();
    const quint32 notes = r.number();
    if (notes > mostNotes)
        return malformed();
    for (quint32 i = 0; i < notes && r.ok(); ++i)
        reading.notes.append(r.text());
    if (holds == HoldsError) {
        reading.error = r.text();
        reading.brief = r.text();
        if (!r.ok() || !r.atEnd() || reading.error.isEmpty())
            return malformed();
        return reading;
    }
    if (holds != HoldsMesh)
        return malformed();
    auto mesh = std::make_shared<Mesh>();
    r.items(mesh->triangles);
    r.items(mesh->lines);
    r.items(mesh->dots);
    r.items(mesh->lights);
    const quint32 viewpoints = r.number();
    if (viewpoints > mostItems)
        return malformed();
    for (quint32 i = 0; i < viewpoints && r.ok(); ++i) {
        Viewpoint v;
        v.name = r.text();
        v.position = r.vector();
        const float scalar = r.real();
        v.orientation = QQuaternion(scalar, r.vector());
        v.fieldOfView = r.real();
        const quint32 written = r.number();
        if (written > mostItems)
            return malformed();
        v.written = int(written) - 1;
        if (!finite(v.position) || !finite(v.orientation.vector()) || !std::isfinite(scalar)
            || !(v.fieldOfView > 0.0f && v.fieldOfView < 3.2f))
            return malformed();
        mesh->viewpoints.push_back(v);
    }
    mesh->headlight = r.number() != 0;
    mesh->background = QColor::fromRgb(r.number());
    mesh->bounds.min = r.vector();
    mesh->bounds.max = r.vector();
    if (!r.ok() || !r.atEnd() || !finite(mesh->bounds.min) || !finite(mesh->bounds.max) || mesh->isEmpty())
        return malformed();
    for (Triangle &t : mesh->triangles) { // a bool only ever holds 0 or 1
        unsigned char solid = 0;
        std::memcpy(&solid, &t.solid, 1);
        t.solid = solid != 0;
    }
    if (!allDrawable(mesh->triangles) || !allDrawable(mesh->lines) || !allDrawable(mesh->dots)
        || !allDrawable(mesh->lights))
        return malformed();
    reading.mesh = std::move(mesh);
    return reading;
}

} // namespace scene
