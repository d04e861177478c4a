#include "scenereader.h"

#include "scenegraphcheck.h"
#include "scenevetting.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/VRMLnodes/SoVRMLDirectionalLight.h>
#include <Inventor/VRMLnodes/SoVRMLGeometry.h>
#include <Inventor/VRMLnodes/SoVRMLImageTexture.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/VRMLnodes/SoVRMLNavigationInfo.h>
#include <Inventor/VRMLnodes/SoVRMLPointLight.h>
#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/SoPath.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/VRMLnodes/SoVRMLColor.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/misc/SoProto.h>
#include <Inventor/misc/SoProtoInstance.h>
#include <Inventor/nodes/SoVertexShape.h>
#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoShapeHints.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QStringList>
#include <QUrl>

#include <cmath>
#include <mutex>
#include <unordered_map>

namespace scene {
namespace {

// Coin is one shared database: one reader at a time.
std::mutex coinLock;

// Coordinates beyond this are taken as broken, like NaN, and left out.
constexpr float largestCoordinate = 1e15f;
// Inlines deeper than this are left out (a chain that long is a mistake).
constexpr int deepestInline = 16;

// Scenes with more triangles, lines and points than this are not shown.
constexpr std::size_t mostPrimitives = 1'000'000;

// What one reading collects besides the mesh: Coin's messages, and notes on
// what was left out of the scene.
struct ReadContext {
    QStringList messages;
    QStringList notes;
};
thread_local ReadContext *context = nullptr;

void collectMessage(const SoError *error, void *)
{
    if (context && error->isOfType(SoReadError::getClassTypeId()))
        context->messages.append(QString::fromUtf8(error->getDebugString().getString()));
}

void addNote(const QString &note)
{
    if (context && !context->notes.contains(note))
        context->notes.append(note);
}

// Coin would fetch an inline's file as it meets it in a walk, where a cycle
// of inlines never ends; the reader resolves them itself, right after reading.
void fetchNothing(const SbString &, void *, SoVRMLInline *) {}

// Coin would open the file an EXTERNPROTO names by itself, whatever it is (a
// FIFO, a device, a file anywhere). Such prototypes are not read.
SoProto *fetchNoPrototype(SoInput *, const SbString *urls, const int count, void *)
{
    addNote(QStringLiteral("Der Prototyp aus „%1“ (EXTERNPROTO) wurde nicht gelesen.")
                .arg(count > 0 ? QString::fromUtf8(urls[0].getString()) : QString()));
    return nullptr;
}

// Textures are not drawn; Coin must not open their files either.
SbBool openNoImage(const SbString &, void *, SoVRMLImageTexture *) { return FALSE; }

void initCoin()
{
    static std::once_flag once;
    std::call_once(once, [] {
        SoDB::init();
        SoError::setHandlerCallback(collectMessage, nullptr);
        SoReadError::setHandlerCallback(collectMessage, nullptr);
        SoDebugError::setHandlerCallback(collectMessage, nullptr);
        SoVRMLInline::setReadAsSoFile(FALSE);
        SoVRMLInline::setFetchURLCallBack(fetchNothing, nullptr);
        SoProto::setFetchExternProtoCallback(fetchNoPrototype, nullptr);
        SoVRMLImageTexture::setDelayFetchURL(TRUE);
        SoVRMLImageTexture::setPrequalifyFileCallBack(openNoImage, nullptr);
    });
}

// The scene graph in text, referenced; null when Coin cannot read it.
SoSeparator *readBuffer(const QByteArray &text)
{
    SoInput input;
    input.setBuffer(text.constData(), size_t(text.size()));
    if (!input.isValidBuffer())
        return nullptr;
    SoSeparator *root = SoDB::readAll(&input);
    if (root)
        root->ref();
    return root;
}

QString inlineLeftOut(const QString &name, const QString &why)
{
    return QStringLiteral("Die eingebundene Datei „%1“ wurde ausgelassen: %2").arg(name, why);
}

// The scene text of the file an inline names, or empty with a note: only
// regular files in the scene's folder or below it, of a size a scene may have.
QByteArray inlineText(const QString &name, const QFileInfo &info, const QString &sceneFolder)
{
    const QString path = info.canonicalFilePath();
    if (path.isEmpty()) {
        addNote(inlineLeftOut(name, QStringLiteral("es gibt sie nicht.")));
        return {};
    }
    if (!path.startsWith(sceneFolder + u'/')) {
        addNote(inlineLeftOut(name, QStringLiteral("sie liegt nicht im Ordner der Szene.")));
        return {};
    }
    if (!info.isFile()) {
        addNote(inlineLeftOut(name, QStringLiteral("sie ist keine gewöhnliche Datei.")));
        return {};
    }
    if (info.size() > largestSceneFile) {
        addNote(inlineLeftOut(name, QStringLiteral("sie ist größer als %1 MB.").arg(largestSceneFile >> 20)));
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        addNote(inlineLeftOut(name, file.errorString()));
        return {};
    }
    const QByteArray text = file.read(largestSceneFile + 1);
    const QString refusal = text.size() > largestSceneFile ? QStringLiteral("sie ist zu groß.") : vetSceneText(text);
    if (!refusal.isEmpty()) {
        addNote(inlineLeftOut(name, refusal));
        return {};
    }
    return text;
}

// Reads the files the scene's Inline nodes name, relative to folder, and
// theirs in turn, each checked as the scene itself. chain holds the files
// being resolved, so a cycle is cut where it closes; a file that cannot be
// read leaves its inline empty, and a note names it.
void resolveInlines(SoNode *root, const QString &folder, const QString &sceneFolder, QStringList &chain)
{
    if (chain.size() >= deepestInline)
        return;
    SoSearchAction search;
    search.setType(SoVRMLInline::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(root);
    const SoPathList &found = search.getPaths();
    for (int i = 0; i < found.getLength(); ++i) {
        auto *node = static_cast<SoVRMLInline *>(found[i]->getTail());
        if (node->url.getNum() == 0)
            continue;
        const QString name = QString::fromUtf8(node->url[0].getString());
        const QUrl asUrl(name);
        if (asUrl.scheme().size() > 1 && !asUrl.isLocalFile()) {
            addNote(inlineLeftOut(name, QStringLiteral("Dateien aus dem Netz werden nicht gelesen.")));
            continue;
        }
        const QFileInfo info(QDir(folder), asUrl.isLocalFile() ? asUrl.toLocalFile() : name);
        if (chain.contains(info.canonicalFilePath()))
            continue;
        const QByteArray text = inlineText(name, info, sceneFolder);
        SoSeparator *child = text.isEmpty() ? nullptr : readBuffer(text);
        if (!child)
            continue;
        QStringList notes;
        const QString refusal = checkSceneGraph(child, notes);
        for (const QString &note : notes)
            addNote(note);
        if (!refusal.isEmpty()) {
            addNote(inlineLeftOut(name, refusal));
            child->unref();
            continue;
        }
        chain.append(info.canonicalFilePath());
        resolveInlines(child, info.absolutePath(), sceneFolder, chain);
        chain.removeLast();
        node->setChildData(child);
        child->unref();
    }
}

// Coin reads and walks nested nodes recursively: a scene 10,000 Transforms
// deep needs far more than a thread's usual stack, so Coin works on a thread
// of its own with a large one.
// False when no such thread could be made (too little address space).
template<typename Work>
bool onLargeStack(Work work)
{
    bool ran = false;
    QThread *thread = QThread::create([&] {
        ran = true;
        work();
    });
    thread->setStackSize(512u * 1024 * 1024);
    thread->start();
    thread->wait();
    delete thread;
    return ran;
}

QVector3D vector(const SbVec3f &v) { return QVector3D(v[0], v[1], v[2]); }
QVector3D colour(const SbColor &c) { return QVector3D(c[0], c[1], c[2]); }

bool usable(const QVector3D &p)
{
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(p[i]) || std::fabs(p[i]) > largestCoordinate)
            return false;
    return true;
}

QVector3D clamped(const QVector3D &c)
{
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    return QVector3D(unit(c.x()), unit(c.y()), unit(c.z()));
}

// The material a corner is drawn with. A shape's material numbers come from
// the file: one past the colours (or the transparencies) takes the first.
void materialOf(SoCallbackAction *action, int index, SbColor &diffuse, SbColor &emissive, float &transparency)
{
    SbColor ambient, specular;
    float shininess = 0;
    action->getMaterial(ambient, diffuse, specular, emissive, shininess, transparency, 0);
    if (index <= 0)
        return;
    SoState *state = action->getState();
    const SoLazyElement *lazy = SoLazyElement::getInstance(state);
    if (index < lazy->getNumDiffuse())
        diffuse = SoLazyElement::getDiffuse(state, index);
    if (index < lazy->getNumTransparencies())
        transparency = SoLazyElement::getTransparency(state, index);
}

// Collects the primitives Coin hands out while it walks the scene, up to
// mostPrimitives; past that it takes no more and says it is full.
class MeshBuilder final {
public:
    explicit MeshBuilder(Mesh &mesh) : m_mesh(mesh) {}

    bool isFull() const { return m_count >= mostPrimitives; }

    void addTriangle(SoCallbackAction *action, const SoPrimitiveVertex *const v[3])
    {
        if (isFull())
            return;
        Triangle t;
        for (int i = 0; i < 3; ++i) {
            if (!surfacePoint(action, v[i], t.corner[i]))
                return;
        }
        const ShapeFacts &facts = factsOf(action);
        t.solid = facts.solid;
        if (facts.clockwise)
            std::swap(t.corner[1], t.corner[2]);
        for (const SurfacePoint &p : t.corner)
            m_mesh.bounds.add(p.position);
        m_mesh.triangles.push_back(t);
        ++m_count;
    }

    void addLine(SoCallbackAction *action, const SoPrimitiveVertex *a, const SoPrimitiveVertex *b)
    {
        if (isFull())
            return;
        LineSegment line;
        line.from = worldPoint(action, a);
        line.to = worldPoint(action, b);
        if (!usable(line.from) || !usable(line.to))
            return;
        unlitColour(action, a->getMaterialIndex(), line.colour, line.opacity);
        m_mesh.bounds.add(line.from);
        m_mesh.bounds.add(line.to);
        m_mesh.lines.push_back(line);
        ++m_count;
    }

    void addDot(SoCallbackAction *action, const SoPrimitiveVertex *v)
    {
        if (isFull())
            return;
        Dot dot;
        dot.position = worldPoint(action, v);
        if (!usable(dot.position))
            return;
        unlitColour(action, v->getMaterialIndex(), dot.colour, dot.opacity);
        m_mesh.bounds.add(dot.position);
        m_mesh.dots.push_back(dot);
        ++m_count;
    }

private:
    // What the triangles of one shape share, looked up once per shape.
    struct ShapeFacts {
        bool vrml2 = false;
        bool solid = false;
        bool clockwise = false;
        const SoMFColor *colours = nullptr; // of a VRML Color node
    };

    const ShapeFacts &factsOf(SoCallbackAction *action)
    {
        const SoNode *shape = action->getCurPathTail();
        if (shape == m_shape && shape)
            return m_facts;
        m_shape = shape;
        m_facts = ShapeFacts();
        m_facts.vrml2 = shape && shape->isOfType(SoVRMLGeometry::getClassTypeId());
        m_facts.solid = isSolid(action, m_facts.clockwise);
        if (m_facts.vrml2) {
            const auto *field = dynamic_cast<const SoSFNode *>(shape->getField("color"));
            const SoNode *node = field ? field->getValue() : nullptr;
            if (node && node->isOfType(SoVRMLColor::getClassTypeId()))
                m_facts.colours = &static_cast<const SoVRMLColor *>(node)->color;
        }
        return m_facts;
    }

    // Whether the shape being walked is closed: VRML 2.0 says so in its solid
    // field (Box, Cone, Cylinder and Sphere always are), older scenes in their
    // shape hints. clockwise tells that its front faces run the other way.
    static bool isSolid(SoCallbackAction *action, bool &clockwise)
    {
        const SoNode *shape = action->getCurPathTail();
        if (shape && shape->isOfType(SoVRMLGeometry::getClassTypeId())) {
            const auto *solid = dynamic_cast<const SoSFBool *>(shape->getField("solid"));
            const auto *ccw = dynamic_cast<const SoSFBool *>(shape->getField("ccw"));
            clockwise = ccw && !ccw->getValue();
            return solid ? solid->getValue() : true;
        }
        return action->getShapeType() == SoShapeHints::SOLID
            && action->getVertexOrdering() == SoShapeHints::COUNTERCLOCKWISE;
    }

    QVector3D worldPoint(SoCallbackAction *action, const SoPrimitiveVertex *v)
    {
        SbVec3f world;
        action->getModelMatrix().multVecMatrix(v->getPoint(), world);
        return vector(world);
    }

    QVector3D worldNormal(SoCallbackAction *action, const SbVec3f &normal)
    {
        const SbMatrix &model = action->getModelMatrix();
        if (!(model == m_model)) {
            m_model = model;
            m_normalMatrix = model.inverse().transpose();
        }
        SbVec3f world;
        m_normalMatrix.multDirMatrix(normal, world);
        const QVector3D n = vector(world).normalized();
        return usable(n) ? n : QVector3D();
    }

    bool surfacePoint(SoCallbackAction *action, const SoPrimitiveVertex *v, SurfacePoint &p)
    {
        p.position = worldPoint(action, v);
        if (!usable(p.position))
            return false;
        p.normal = worldNormal(action, v->getNormal());
        SbColor diffuse, emissive;
        float transparency = 0;
        // A VRML 2.0 Material has one colour of each kind; a Color node gives
        // per-corner ones, read from the node (Coin's material state does not
        // hold them for every shape, ElevationGrid among them).
        const ShapeFacts &facts = factsOf(action);
        const int index = v->getMaterialIndex();
        materialOf(action, facts.vrml2 ? 0 : index, diffuse, emissive, transparency);
        if (facts.colours && index >= 0 && index < facts.colours->getNum())
            diffuse = (*facts.colours)[index];
        if (action->getLightModel() == SoLightModel::BASE_COLOR) {
            p.diffuse = QVector3D();
            p.emissive = clamped(colour(diffuse));
        } else {
            p.diffuse = clamped(colour(diffuse));
            p.emissive = clamped(colour(emissive));
        }
        p.opacity = std::isfinite(transparency) ? std::clamp(1.0f - transparency, 0.0f, 1.0f) : 1.0f;
        return true;
    }

    // VRML 2.0 lines and points show their material's emissive colour (white
    // without a material); older scenes show their diffuse colour.
    void unlitColour(SoCallbackAction *action, int index, QVector3D &c, float &opacity)
    {
        SbColor diffuse, emissive;
        float transparency = 0;
        materialOf(action, index, diffuse, emissive, transparency);
        const SoNode *shape = action->getCurPathTail();
        const bool vrml2 = shape && shape->isOfType(SoVRMLGeometry::getClassTypeId());
        const bool unlitWhite = action->getLightModel() == SoLightModel::BASE_COLOR;
        c = clamped(vrml2 && !unlitWhite ? colour(emissive) : colour(diffuse));
        opacity = std::isfinite(transparency) ? std::clamp(1.0f - transparency, 0.0f, 1.0f) : 1.0f;
    }

    Mesh &m_mesh;
    std::size_t m_count = 0;
    const SoNode *m_shape = nullptr;
    ShapeFacts m_facts;
    SbMatrix m_model = SbMatrix::identity();
    SbMatrix m_normalMatrix = SbMatrix::identity();
};

// Where each Viewpoint stands among those written in the scene's text.
using WrittenOrder = std::unordered_map<const SoNode *, int>;

// The scene's own settings, taken as the walk meets them.
struct SceneSettings {
    Mesh &mesh;
    const WrittenOrder &written;
    bool backgroundSeen = false;
    bool navigationSeen = false;
};

// The Viewpoints of the scene as its text writes them, numbered in that
// order: a depth-first walk of the graph meets each where it is written (a
// USE meets it again, and is not counted). A PROTO's body is written once
// but stands in the graph for each instance, so what lies in one is left
// out. Run before inlines are filled in, whose Viewpoints are not written
// here.
WrittenOrder writtenViewpoints(SoNode *root)
{
    SoSearchAction search;
    search.setType(SoVRMLViewpoint::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(root);
    WrittenOrder order;
    const SoPathList &found = search.getPaths();
    for (int i = 0; i < found.getLength(); ++i) {
        const SoPath *path = found[i];
        bool inPrototype = false;
        for (int j = 0; j < path->getLength() && !inPrototype; ++j)
            inPrototype = SoProtoInstance::findProtoInstance(path->getNode(j)) != nullptr;
        if (!inPrototype)
            order.emplace(path->getTail(), int(order.size()));
    }
    return order;
}

QQuaternion worldOrientation(const SbMatrix &model, const SbRotation &rotation)
{
    SbVec3f forward, up;
    rotation.multVec(SbVec3f(0, 0, -1), forward);
    rotation.multVec(SbVec3f(0, 1, 0), up);
    model.multDirMatrix(SbVec3f(forward), forward);
    model.multDirMatrix(SbVec3f(up), up);
    return QQuaternion::fromDirection(-vector(forward).normalized(), vector(up).normalized());
}

SoCallbackAction::Response takeViewpoint(void *data, SoCallbackAction *action, const SoNode *node)
{
    auto *settings = static_cast<SceneSettings *>(data);
    const auto *vp = static_cast<const SoVRMLViewpoint *>(node);
    Viewpoint viewpoint;
    viewpoint.name = QString::fromUtf8(vp->getName().getString());
    SbVec3f position;
    action->getModelMatrix().multVecMatrix(vp->position.getValue(), position);
    viewpoint.position = vector(position);
    viewpoint.orientation = worldOrientation(action->getModelMatrix(), vp->orientation.getValue());
    const float fov = vp->fieldOfView.getValue();
    viewpoint.fieldOfView = std::isfinite(fov) && fov > 0.001f && fov < 3.1f ? fov : 0.785398f;
    if (const auto written = settings->written.find(node); written != settings->written.end())
        viewpoint.written = written->second;
    if (usable(viewpoint.position))
        settings->mesh.viewpoints.push_back(viewpoint);
    return SoCallbackAction::CONTINUE;
}

template<typename LightNode>
Light lightFrom(const LightNode *node)
{
    Light light;
    light.colour = clamped(colour(node->color.getValue()));
    light.intensity = std::clamp(node->intensity.getValue(), 0.0f, 1.0f);
    return light;
}

SoCallbackAction::Response takeLight(void *data, SoCallbackAction *action, const SoNode *node)
{
    auto *settings = static_cast<SceneSettings *>(data);
    const SbMatrix &model = action->getModelMatrix();
    Light light;
    SbVec3f v;
    if (node->isOfType(SoVRMLDirectionalLight::getClassTypeId())) {
        const auto *l = static_cast<const SoVRMLDirectionalLight *>(node);
        if (!l->on.getValue())
            return SoCallbackAction::CONTINUE;
        light = lightFrom(l);
        light.ambientIntensity = std::clamp(l->ambientIntensity.getValue(), 0.0f, 1.0f);
        model.multDirMatrix(l->direction.getValue(), v);
    } else if (node->isOfType(SoVRMLPointLight::getClassTypeId())) {
        const auto *l = static_cast<const SoVRMLPointLight *>(node);
        if (!l->on.getValue())
            return SoCallbackAction::CONTINUE;
        light = lightFrom(l);
        light.kind = Light::Point;
        light.ambientIntensity = std::clamp(l->ambientIntensity.getValue(), 0.0f, 1.0f);
        model.multVecMatrix(l->location.getValue(), v);
    } else if (node->isOfType(SoDirectionalLight::getClassTypeId())) {
        const auto *l = static_cast<const SoDirectionalLight *>(node);
        if (!l->on.getValue())
            return SoCallbackAction::CONTINUE;
        light = lightFrom(l);
        model.multDirMatrix(l->direction.getValue(), v);
    } else {
        const auto *l = static_cast<const SoPointLight *>(node);
        if (!l->on.getValue())
            return SoCallbackAction::CONTINUE;
        light = lightFrom(l);
        light.kind = Light::Point;
        model.multVecMatrix(l->location.getValue(), v);
    }
    light.vector = light.kind == Light::Directional ? vector(v).normalized() : vector(v);
    if (usable(light.vector) && !light.vector.isNull())
        settings->mesh.lights.push_back(light);
    return SoCallbackAction::CONTINUE;
}

SoCallbackAction::Response takeBackground(void *data, SoCallbackAction *, const SoNode *node)
{
    auto *settings = static_cast<SceneSettings *>(data);
    const auto *background = static_cast<const SoVRMLBackground *>(node);
    if (!settings->backgroundSeen && background->skyColor.getNum() > 0) {
        const QVector3D sky = clamped(colour(background->skyColor[0]));
        settings->mesh.background = QColor::fromRgbF(sky.x(), sky.y(), sky.z());
    }
    settings->backgroundSeen = true;
    return SoCallbackAction::CONTINUE;
}

SoCallbackAction::Response takeNavigationInfo(void *data, SoCallbackAction *, const SoNode *node)
{
    auto *settings = static_cast<SceneSettings *>(data);
    if (!settings->navigationSeen)
        settings->mesh.headlight = static_cast<const SoVRMLNavigationInfo *>(node)->headlight.getValue();
    settings->navigationSeen = true;
    return SoCallbackAction::CONTINUE;
}

void triangleCallback(void *data, SoCallbackAction *action, const SoPrimitiveVertex *a, const SoPrimitiveVertex *b,
                      const SoPrimitiveVertex *c)
{
    const SoPrimitiveVertex *const corners[3] = {a, b, c};
    static_cast<MeshBuilder *>(data)->addTriangle(action, corners);
}

void lineCallback(void *data, SoCallbackAction *action, const SoPrimitiveVertex *a, const SoPrimitiveVertex *b)
{
    static_cast<MeshBuilder *>(data)->addLine(action, a, b);
}

void pointCallback(void *data, SoCallbackAction *action, const SoPrimitiveVertex *v)
{
    static_cast<MeshBuilder *>(data)->addDot(action, v);
}

// Stops the walk once the mesh is full, and leaves out a VRML 1.0 shape
// whose numbers do not fit what it is drawn with.
SoCallbackAction::Response checkShape(void *data, SoCallbackAction *action, const SoNode *node)
{
    if (static_cast<const MeshBuilder *>(data)->isFull())
        return SoCallbackAction::ABORT;
    if (node->isOfType(SoVertexShape::getClassTypeId()) && context
        && !vertexShapeFits(action, node, context->notes))
        return SoCallbackAction::PRUNE;
    return SoCallbackAction::CONTINUE;
}

// The mesh of the scene, or null when it holds more than mostPrimitives.
std::shared_ptr<Mesh> meshOf(SoNode *root, qsizetype textSize, const WrittenOrder &written)
{
    auto mesh = std::make_shared<Mesh>();
    // About one triangle per 25 bytes of a large surface; pages never touched cost nothing.
    mesh->triangles.reserve(std::size_t(std::min<qsizetype>(textSize / 25, 250'000)));
    MeshBuilder builder(*mesh);
    SceneSettings settings{*mesh, written};
    SoCallbackAction walk(SbViewportRegion(1000, 700));
    walk.addPreCallback(SoShape::getClassTypeId(), checkShape, &builder);
    walk.addTriangleCallback(SoShape::getClassTypeId(), triangleCallback, &builder);
    walk.addLineSegmentCallback(SoShape::getClassTypeId(), lineCallback, &builder);
    walk.addPointCallback(SoShape::getClassTypeId(), pointCallback, &builder);
    walk.addPreCallback(SoVRMLViewpoint::getClassTypeId(), takeViewpoint, &settings);
    walk.addPreCallback(SoVRMLDirectionalLight::getClassTypeId(), takeLight, &settings);
    walk.addPreCallback(SoVRMLPointLight::getClassTypeId(), takeLight, &settings);
    walk.addPreCallback(SoDirectionalLight::getClassTypeId(), takeLight, &settings);
    walk.addPreCallback(SoPointLight::getClassTypeId(), takeLight, &settings);
    walk.addPreCallback(SoVRMLBackground::getClassTypeId(), takeBackground, &settings);
    walk.addPreCallback(SoVRMLNavigationInfo::getClassTypeId(), takeNavigationInfo, &settings);
    // Round shapes (Cone, Cylinder, Sphere) get more facets than Coin's default.
    SoSeparator *detailed = new SoSeparator;
    detailed->ref();
    SoComplexity *complexity = new SoComplexity;
    complexity->value = 0.8f;
    detailed->addChild(complexity);
    detailed->addChild(root);
    walk.apply(detailed);
    detailed->unref();
    return builder.isFull() ? nullptr : mesh;
}

QString notReadable(const QString &reason)
{
    return QStringLiteral("Die Szene konnte nicht gelesen werden: ") + reason;
}

// The last line of the text that holds anything: Coin counts the end of a
// text that ends with a line end as the line after it, which no editor shows.
qsizetype lastLine(const QByteArray &text)
{
    return std::max<qsizetype>(1, text.count('\n') + (text.endsWith('\n') ? 0 : 1));
}

// Coin's first read error: the line in German, Coin's own (English) reason
// on a line of its own, introduced as what it is; brief says it in a line.
QString readErrorText(const QStringList &messages, const QByteArray &text, QString *brief)
{
    if (messages.isEmpty())
        return notReadable(QStringLiteral("der 3D-Leser nennt keinen Grund."));
    QString message = messages.first();
    static const QRegularExpression where(QStringLiteral("\\s*Occurred at line\\s+(\\d+)[^\\n]*"));
    const QRegularExpressionMatch match = where.match(message);
    QString line;
    if (match.hasMatch()) {
        line = QString::number(std::min(match.captured(1).toLongLong(), qint64(lastLine(text))));
        message.remove(match.capturedStart(), match.capturedLength());
    }
    message.remove(QRegularExpression(QStringLiteral("^Coin read error:\\s*")));
    message = message.simplified();
    if (!line.isEmpty())
        *brief = QStringLiteral("Zeile %1: der 3D-Leser meldet „%2“").arg(line, message);
    return QStringLiteral("Die Szene konnte nicht gelesen werden") + (line.isEmpty() ? QString() : QStringLiteral(" (Zeile ") + line + u')')
        + QStringLiteral(".\nMeldung des 3D-Lesers: ") + message;
}

} // namespace

SceneReading readSceneText(const QByteArray &text, const QString &folder)
{
    const QString refusal = vetSceneText(text);
    if (!refusal.isEmpty()) {
        const bool atLine = refusal.startsWith(u"Zeile");
        return {nullptr, atLine ? notReadable(refusal) : refusal, {}, atLine ? refusal : QString()};
    }
    std::lock_guard lock(coinLock);
    initCoin();
    ReadContext reading;
    std::shared_ptr<Mesh> mesh;
    bool read = false;
    QString tooMuch;
    const bool ran = onLargeStack([&] {
        context = &reading;
        SoSeparator *root = readBuffer(text);
        if (root) {
            read = true;
            tooMuch = checkSceneGraph(root, reading.notes);
            if (tooMuch.isEmpty()) {
                const WrittenOrder written = writtenViewpoints(root);
                QStringList chain;
                resolveInlines(root, folder, QFileInfo(folder).canonicalFilePath(), chain);
                mesh = meshOf(root, text.size(), written);
                if (!mesh)
                    tooMuch = QStringLiteral("Die Szene ist zu groß: sie hat mehr als %1 Dreiecke, Linien und Punkte.")
                                  .arg(mostPrimitives);
            }
            root->unref();
        }
        context = nullptr;
    });
    if (!ran)
        return {nullptr, notReadable(QStringLiteral("der Leser bekam nicht genug Speicher, um zu arbeiten.")), {}, {}};
    if (!read) { // what was left out may be why: say so under the reason
        QString brief;
        const QString error = readErrorText(reading.messages, text, &brief);
        return {nullptr, (QStringList{error} + reading.notes).join(u'\n'), {}, brief};
    }
    if (!tooMuch.isEmpty())
        return {nullptr, tooMuch, {}, {}};
    if (mesh->isEmpty())
        return {nullptr, QStringLiteral("Die Szene ist leer: sie enthält nichts, was sich zeichnen ließe."), reading.notes, {}};
    return {mesh, QString(), reading.notes, {}};
}

SceneReading readSceneFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {nullptr, notReadable(QStringLiteral("Die Datei gibt es nicht.")), {}, {}};
    if (!info.isFile())
        return {nullptr, notReadable(QStringLiteral("Das ist keine gewöhnliche Datei.")), {}, {}};
    if (info.size() > largestSceneFile)
        return {nullptr, notReadable(QStringLiteral("Die Datei ist größer als %1 MB.").arg(largestSceneFile >> 20)), {}, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {nullptr, notReadable(file.errorString()), {}, {}};
    const QByteArray text = file.read(largestSceneFile + 1);
    if (text.size() > largestSceneFile)
        return {nullptr, notReadable(QStringLiteral("Die Datei ist größer als %1 MB.").arg(largestSceneFile >> 20)), {}, {}};
    return readSceneText(text, info.absolutePath());
}

} // namespace scene
