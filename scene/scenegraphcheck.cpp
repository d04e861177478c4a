#include "scenegraphcheck.h"

#include <Inventor/SoType.h>
#include <Inventor/VRMLnodes/SoVRMLAppearance.h>
#include <Inventor/VRMLnodes/SoVRMLColor.h>
#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLElevationGrid.h>
#include <Inventor/VRMLnodes/SoVRMLExtrusion.h>
#include <Inventor/VRMLnodes/SoVRMLFontStyle.h>
#include <Inventor/VRMLnodes/SoVRMLGeometry.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedLine.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedLineSet.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedShape.h>
#include <Inventor/VRMLnodes/SoVRMLMaterial.h>
#include <Inventor/VRMLnodes/SoVRMLNormal.h>
#include <Inventor/VRMLnodes/SoVRMLPointSet.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/VRMLnodes/SoVRMLText.h>
#include <Inventor/VRMLnodes/SoVRMLTexture.h>
#include <Inventor/VRMLnodes/SoVRMLTextureTransform.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/lists/SoFieldList.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoIndexedShape.h>
#include <Inventor/nodes/SoNonIndexedShape.h>
#include <Inventor/nodes/SoPointSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoVertexShape.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace scene {
namespace {

// Grids and extrusions larger than this many points are left out.
constexpr qint64 mostGridPoints = 4'000'000;
// Numbers beyond this (or not numbers at all) make a shape unusable.
constexpr float largestMeasure = 1e15f;

void note(QStringList &notes, const QString &text)
{
    if (!notes.contains(text))
        notes.append(text);
}

// A field that must hold a node of one kind holds that or nothing.
void keepOnly(SoSFNode &field, SoType type, QStringList &notes)
{
    const SoNode *node = field.getValue();
    if (node && !node->isOfType(type)) {
        const QString kind = QString::fromLatin1(node->getTypeId().getName().getString());
        field.setValue(nullptr); // may be the node's end
        note(notes, QStringLiteral("Ein Knoten der falschen Art (%1) wurde ausgelassen.").arg(kind));
    }
}

// How the indexes of one shape run: its corners (without -1), its faces or
// polylines (runs ended by -1 or the end), its segments.
struct Runs {
    qint64 corners = 0;
    qint64 faces = 0;
    qint64 segments = 0;
    qint64 shortest = 0; // corners of the shortest face, 0 without any
    int32_t largest = -1;
    bool belowMinusOne = false;
    bool emptyRun = false; // a -1 first or right after another: the library counts a face of nothing
};

Runs runsOf(const SoMFInt32 &index)
{
    Runs runs;
    qint64 run = 0;
    const int32_t *values = index.getValues(0);
    auto endRun = [&runs](qint64 run) {
        ++runs.faces;
        runs.segments += run - 1;
        runs.shortest = runs.shortest == 0 ? run : std::min(runs.shortest, run);
    };
    for (int i = 0; i < index.getNum(); ++i) {
        const int32_t v = values[i];
        if (v < -1)
            runs.belowMinusOne = true;
        if (v < 0) {
            if (run > 0)
                endRun(run);
            else
                runs.emptyRun = true;
            run = 0;
            continue;
        }
        runs.largest = std::max(runs.largest, v);
        ++runs.corners;
        ++run;
    }
    if (run > 0)
        endRun(run);
    return runs;
}

// Whether per-corner or per-face values (colours, normals) of `count` fit a
// shape of these runs, through their own index or else the coordinate index.
// The library takes a shape's own index only when it starts with a number;
// per corner it must then have its -1s where the coordinate index has them,
// per face a number for every face.
bool valuesFit(qint64 count, bool perVertex, const SoMFInt32 &ownIndex, const SoMFInt32 &coordIndex, const Runs &coords)
{
    if (ownIndex.getNum() > 0 && ownIndex[0] >= 0) {
        const Runs own = runsOf(ownIndex);
        if (own.belowMinusOne || own.largest >= count)
            return false;
        if (!perVertex) {
            for (qint64 face = 0; face < coords.faces; ++face)
                if (face >= ownIndex.getNum() || ownIndex[int(face)] < 0)
                    return false;
            return true;
        }
        if (ownIndex.getNum() < coordIndex.getNum())
            return false;
        for (int i = 0; i < coordIndex.getNum(); ++i)
            if ((coordIndex[i] < 0) != (ownIndex[i] < 0))
                return false;
        return true;
    }
    return perVertex ? coords.largest < count : coords.faces <= count;
}

// False when the shape must be left out. Face sets and line sets alike.
template<typename IndexedShape>
bool checkIndexedShape(IndexedShape *shape, QStringList &notes)
{
    const auto *coord = static_cast<const SoVRMLCoordinate *>(shape->coord.getValue());
    const qint64 points = coord ? coord->point.getNum() : 0;
    if (points == 0)
        return false; // nothing to draw, and the library reads a first point all the same
    const Runs runs = runsOf(shape->coordIndex);
    if (runs.belowMinusOne || runs.largest >= points) {
        note(notes, QStringLiteral("Eine Fläche oder Linie, deren Punktnummern nicht zu ihren Punkten passen, wurde ausgelassen."));
        return false;
    }
    if (runs.corners == 0)
        return false; // only ends of faces: nothing to draw, and the library stumbles over them
    // The library reads three corners of every face and two of every line,
    // and counts a face of nothing where a -1 opens the index or doubles.
    const qint64 fewest = std::is_base_of_v<SoVRMLIndexedShape, IndexedShape> ? 3 : 2;
    if (runs.emptyRun || runs.shortest < fewest) {
        note(notes, QStringLiteral("Eine Fläche mit weniger als drei Ecken oder eine Linie aus einem Punkt wurde ausgelassen."));
        return false;
    }
    if (const auto *color = static_cast<const SoVRMLColor *>(shape->color.getValue())) {
        if (!valuesFit(color->color.getNum(), shape->colorPerVertex.getValue(), shape->colorIndex, shape->coordIndex, runs)) {
            shape->color.setValue(nullptr);
            shape->colorIndex.setNum(0);
            note(notes, QStringLiteral("Farben, die nicht zu ihrer Fläche passen, wurden ausgelassen."));
        }
    }
    if constexpr (std::is_base_of_v<SoVRMLIndexedShape, IndexedShape>) {
        const auto *normal = static_cast<const SoVRMLNormal *>(shape->normal.getValue());
        if (normal && !valuesFit(normal->vector.getNum(), shape->normalPerVertex.getValue(), shape->normalIndex,
                                 shape->coordIndex, runs)) {
            shape->normal.setValue(nullptr);
            shape->normalIndex.setNum(0);
            note(notes, QStringLiteral("Normalen, die nicht zu ihrer Fläche passen, wurden ausgelassen."));
        }
    }
    return true;
}

bool checkElevationGrid(SoVRMLElevationGrid *grid, QStringList &notes)
{
    const qint64 x = grid->xDimension.getValue(), z = grid->zDimension.getValue();
    if (x < 2 || z < 2)
        return false; // no face to draw, and the library reckons with a negative count
    if (x * z > grid->height.getNum() || x * z > mostGridPoints) {
        note(notes, QStringLiteral("Ein Höhenraster, dessen Maße nicht zu seinen Höhen passen, wurde ausgelassen."));
        return false;
    }
    const qint64 corners = x * z, faces = std::max<qint64>(0, x - 1) * std::max<qint64>(0, z - 1);
    if (const auto *color = static_cast<const SoVRMLColor *>(grid->color.getValue())) {
        if (color->color.getNum() < (grid->colorPerVertex.getValue() ? corners : faces)) {
            grid->color.setValue(nullptr);
            note(notes, QStringLiteral("Farben, die nicht zu ihrer Fläche passen, wurden ausgelassen."));
        }
    }
    if (const auto *normal = static_cast<const SoVRMLNormal *>(grid->normal.getValue())) {
        if (normal->vector.getNum() < (grid->normalPerVertex.getValue() ? corners : faces)) {
            grid->normal.setValue(nullptr);
            note(notes, QStringLiteral("Normalen, die nicht zu ihrer Fläche passen, wurden ausgelassen."));
        }
    }
    return true;
}

// Whether every number lies within what a scene may measure: the library's
// normals and caps of an extrusion run away (memory and all) past that.
template<typename Field>
bool measurable(const Field &field)
{
    for (int i = 0; i < field.getNum(); ++i)
        for (int axis = 0; axis < int(sizeof(field[i]) / sizeof(float)); ++axis) {
            const float v = field[i][axis];
            if (!std::isfinite(v) || std::fabs(v) > largestMeasure)
                return false;
        }
    return true;
}

bool checkExtrusion(SoVRMLExtrusion *extrusion, QStringList &notes)
{
    if (qint64(extrusion->spine.getNum()) * extrusion->crossSection.getNum() > mostGridPoints) {
        note(notes, QStringLiteral("Ein zu großer Extrusionskörper wurde ausgelassen."));
        return false;
    }
    if (!measurable(extrusion->spine) || !measurable(extrusion->crossSection) || !measurable(extrusion->scale)) {
        note(notes, QStringLiteral("Ein Extrusionskörper mit unbrauchbaren Zahlen wurde ausgelassen."));
        return false;
    }
    if (extrusion->scale.getNum() == 0)
        extrusion->scale.setValue(1, 1);
    if (extrusion->orientation.getNum() == 0)
        extrusion->orientation.setValue(SbRotation::identity());
    return true;
}

void checkPointSet(SoVRMLPointSet *set, QStringList &notes)
{
    const auto *coord = static_cast<const SoVRMLCoordinate *>(set->coord.getValue());
    const auto *color = static_cast<const SoVRMLColor *>(set->color.getValue());
    if (color && color->color.getNum() < (coord ? coord->point.getNum() : 0)) {
        set->color.setValue(nullptr);
        note(notes, QStringLiteral("Farben, die nicht zu ihren Punkten passen, wurden ausgelassen."));
    }
}

// Nothing is animated: a ROUTE or an engine must not carry a field that was
// checked (or mended) into another one later.
void cutConnections(SoNode *node)
{
    SoFieldList fields;
    node->getFields(fields);
    for (int i = 0; i < fields.getLength(); ++i)
        if (fields[i]->isConnected())
            fields[i]->disconnect();
}

// Mends one node's own fields, before anything below it is looked at.
// False when the node must be left out altogether: every link to it is cut.
bool mend(SoNode *node, QStringList &notes)
{
    cutConnections(node);
    if (auto *shape = dynamic_cast<SoVRMLShape *>(node)) {
        keepOnly(shape->geometry, SoVRMLGeometry::getClassTypeId(), notes);
        keepOnly(shape->appearance, SoVRMLAppearance::getClassTypeId(), notes);
    } else if (auto *appearance = dynamic_cast<SoVRMLAppearance *>(node)) {
        keepOnly(appearance->material, SoVRMLMaterial::getClassTypeId(), notes);
        keepOnly(appearance->texture, SoVRMLTexture::getClassTypeId(), notes);
        keepOnly(appearance->textureTransform, SoVRMLTextureTransform::getClassTypeId(), notes);
    } else if (auto *text = dynamic_cast<SoVRMLText *>(node)) {
        keepOnly(text->fontStyle, SoVRMLFontStyle::getClassTypeId(), notes);
    }
    // Textures are not drawn: their coordinates only give Coin more to misread.
    if (auto *vertexShape = dynamic_cast<SoVRMLVertexShape *>(node)) {
        keepOnly(vertexShape->coord, SoVRMLCoordinate::getClassTypeId(), notes);
        keepOnly(vertexShape->color, SoVRMLColor::getClassTypeId(), notes);
        keepOnly(vertexShape->normal, SoVRMLNormal::getClassTypeId(), notes);
        vertexShape->texCoord.setValue(nullptr);
    }
    if (auto *indexed = dynamic_cast<SoVRMLIndexedShape *>(node)) {
        indexed->texCoordIndex.setNum(0);
        return checkIndexedShape(indexed, notes);
    } else if (auto *lines = dynamic_cast<SoVRMLIndexedLine *>(node)) {
        keepOnly(lines->coord, SoVRMLCoordinate::getClassTypeId(), notes);
        keepOnly(lines->color, SoVRMLColor::getClassTypeId(), notes);
        return checkIndexedShape(lines, notes);
    } else if (auto *points = dynamic_cast<SoVRMLPointSet *>(node)) {
        keepOnly(points->coord, SoVRMLCoordinate::getClassTypeId(), notes);
        keepOnly(points->color, SoVRMLColor::getClassTypeId(), notes);
        checkPointSet(points, notes);
    } else if (auto *grid = dynamic_cast<SoVRMLElevationGrid *>(node)) {
        keepOnly(grid->color, SoVRMLColor::getClassTypeId(), notes);
        keepOnly(grid->normal, SoVRMLNormal::getClassTypeId(), notes);
        grid->texCoord.setValue(nullptr);
        return checkElevationGrid(grid, notes);
    } else if (auto *extrusion = dynamic_cast<SoVRMLExtrusion *>(node)) {
        return checkExtrusion(extrusion, notes);
    }
    return true;
}

// A link from a node to one it holds, and how to cut it.
struct Link {
    SoNode *child;
    SoSFNode *single = nullptr;
    SoMFNode *many = nullptr;
    SoGroup *group = nullptr;
    int index = 0;

    void cut() const
    {
        if (single)
            single->setValue(nullptr);
        else if (many)
            many->deleteValues(index, 1);
        else if (group)
            group->removeChild(index);
    }
};

// The nodes a node holds: through its node fields where it has a list of
// them (VRML's groups keep their children there), else through its child
// list (the groups of VRML 1.0).
std::vector<Link> linksOf(SoNode *node)
{
    std::vector<Link> links;
    SoFieldList fields;
    node->getFields(fields);
    bool hasList = false;
    for (int i = 0; i < fields.getLength(); ++i) {
        SoField *field = fields[i];
        if (field->isOfType(SoSFNode::getClassTypeId())) {
            auto *single = static_cast<SoSFNode *>(field);
            if (SoNode *child = single->getValue())
                links.push_back({child, single, nullptr, nullptr, 0});
        } else if (field->isOfType(SoMFNode::getClassTypeId())) {
            hasList = true;
            auto *many = static_cast<SoMFNode *>(field);
            for (int j = 0; j < many->getNum(); ++j)
                if (SoNode *child = (*many)[j])
                    links.push_back({child, nullptr, many, nullptr, j});
        }
    }
    if (!hasList && node->isOfType(SoGroup::getClassTypeId())) {
        auto *group = static_cast<SoGroup *>(node);
        for (int j = 0; j < group->getNumChildren(); ++j)
            links.push_back({group->getChild(j), nullptr, nullptr, group, j});
    }
    return links;
}

struct Frame {
    SoNode *node;
    std::vector<Link> links;
    std::size_t next = 0;
    int height = 1;
    double visits = 1;
};

struct Done {
    int height;
    double visits;
    bool leftOut = false;
};

} // namespace

QString checkSceneGraph(SoNode *root, QStringList &notes)
{
    if (!root)
        return {};
    std::unordered_map<SoNode *, Done> done;
    std::unordered_map<SoNode *, bool> onPath;
    std::vector<Link> cuts; // links that close a cycle or lead to a node left out
    bool cycle = false;
    std::vector<Frame> path;
    // Mends the node and walks on below it, unless it is left out.
    auto enter = [&](SoNode *node) {
        if (!mend(node, notes)) {
            done[node] = Done{0, 0, true};
            return false;
        }
        onPath[node] = true;
        path.push_back({node, linksOf(node)});
        return true;
    };
    if (!enter(root))
        return {};
    while (!path.empty()) {
        Frame &frame = path.back();
        if (frame.next < frame.links.size()) {
            const Link &link = frame.links[frame.next++];
            if (onPath[link.child]) {
                cuts.push_back(link);
                cycle = true;
                continue;
            }
            const auto seen = done.find(link.child);
            if (seen != done.end() && seen->second.leftOut) {
                cuts.push_back(link);
                continue;
            }
            if (seen != done.end()) {
                frame.height = std::max(frame.height, seen->second.height + 1);
                frame.visits += seen->second.visits;
                continue;
            }
            if (int(path.size()) >= deepestGraph)
                return QStringLiteral("Die Szene ist tiefer als %1 Ebenen verschachtelt.").arg(deepestGraph);
            const Link taken = link; // enter() may move the frames
            if (!enter(taken.child))
                cuts.push_back(taken);
            continue;
        }
        const Done result{frame.height, std::min(frame.visits, 1e300)};
        onPath[frame.node] = false;
        done[frame.node] = result;
        path.pop_back();
        if (!path.empty()) {
            path.back().height = std::max(path.back().height, result.height + 1);
            path.back().visits += result.visits;
        }
    }
    if (done[root].visits > mostNodeVisits)
        return QStringLiteral("Die Szene ist zu groß: mit allen Wiederverwendungen (USE) hat sie mehr als %1 Knoten.")
            .arg(qint64(mostNodeVisits));
    // Cut from the last link to the first, so the indexes of a list stay right.
    std::sort(cuts.begin(), cuts.end(), [](const Link &a, const Link &b) { return a.index > b.index; });
    for (const Link &link : cuts)
        link.cut();
    if (cycle)
        note(notes, QStringLiteral("Ein Knoten, der sich selbst enthält, wurde nur einmal gezeigt."));
    return {};
}

namespace {

using Binding = SoMaterialBindingElement::Binding;

// The values a binding needs: one per corner, face or part, or one in all.
qint64 valuesNeeded(int binding, const Runs &runs, bool lines)
{
    switch (binding) {
    case SoMaterialBindingElement::PER_VERTEX:
    case SoMaterialBindingElement::PER_VERTEX_INDEXED:
        return runs.corners;
    case SoMaterialBindingElement::PER_FACE:
    case SoMaterialBindingElement::PER_FACE_INDEXED:
        return runs.faces;
    case SoMaterialBindingElement::PER_PART:
    case SoMaterialBindingElement::PER_PART_INDEXED:
        return lines ? runs.segments : runs.faces;
    default:
        return 0;
    }
}

bool isIndexedBinding(int binding)
{
    return binding == SoMaterialBindingElement::PER_VERTEX_INDEXED
        || binding == SoMaterialBindingElement::PER_FACE_INDEXED
        || binding == SoMaterialBindingElement::PER_PART_INDEXED;
}

// Whether `count` values bound this way fit an indexed shape.
bool boundValuesFit(qint64 count, int binding, const SoMFInt32 &ownIndex, const SoMFInt32 &coordIndex,
                    const Runs &runs, bool lines, bool checkValues)
{
    const qint64 needed = valuesNeeded(binding, runs, lines);
    if (needed == 0)
        return true;
    if (!isIndexedBinding(binding))
        return count >= needed;
    const bool own = ownIndex.getNum() > 0 && ownIndex[0] >= 0;
    const SoMFInt32 &index = own ? ownIndex : coordIndex;
    const Runs used = runsOf(index);
    if (checkValues && (used.belowMinusOne || used.largest >= count))
        return false;
    // Per corner, the index runs beside the coordinate index, -1s and all.
    const qint64 length = binding == SoMaterialBindingElement::PER_VERTEX_INDEXED ? coordIndex.getNum() : needed;
    return index.getNum() >= length;
}

bool indexedShapeFits(SoCallbackAction *action, const SoIndexedShape *shape)
{
    const Runs runs = runsOf(shape->coordIndex);
    if (runs.belowMinusOne || runs.largest >= action->getNumCoordinates())
        return false;
    const bool lines = shape->isOfType(SoIndexedLineSet::getClassTypeId());
    const int materials = SoLazyElement::getInstance(action->getState())->getNumDiffuse();
    // Material numbers are only handed on (and checked where they are used);
    // their index must still be as long as the shape needs.
    if (!boundValuesFit(materials, action->getMaterialBinding(), shape->materialIndex, shape->coordIndex, runs, lines,
                        false))
        return false;
    const qint64 normals = action->getNumNormals();
    if (normals > 0
        && !boundValuesFit(normals, action->getNormalBinding(), shape->normalIndex, shape->coordIndex, runs, lines, true))
        return false;
    const qint64 texture = action->getNumTextureCoordinates();
    const Runs textureRuns = runsOf(shape->textureCoordIndex);
    if (textureRuns.belowMinusOne || (textureRuns.largest >= 0 && textureRuns.largest >= texture))
        return false;
    return true;
}

// The corners a non-indexed shape takes from the coordinates, from startIndex on.
qint64 cornersUsed(const SoNode *shape, qint64 available)
{
    if (const auto *points = dynamic_cast<const SoPointSet *>(shape)) {
        const qint64 n = points->numPoints.getValue();
        return n < 0 ? available : n;
    }
    const SoMFInt32 *counts = nullptr;
    if (const auto *lines = dynamic_cast<const SoLineSet *>(shape))
        counts = &lines->numVertices;
    else if (const auto *faces = dynamic_cast<const SoFaceSet *>(shape))
        counts = &faces->numVertices;
    if (!counts)
        return -1; // a kind this check does not know
    qint64 total = 0;
    for (int i = 0; i < counts->getNum(); ++i) {
        const qint64 n = (*counts)[i];
        if (n < 0)
            return i == counts->getNum() - 1 ? available : -1; // -1 at the end: the rest
        total += n;
    }
    return total;
}

bool nonIndexedShapeFits(SoCallbackAction *action, const SoNonIndexedShape *shape)
{
    const qint64 start = shape->startIndex.getValue();
    const qint64 available = action->getNumCoordinates();
    if (start < 0 || start > available)
        return false;
    const qint64 used = cornersUsed(shape, available - start);
    if (used < 0 || start + used > available)
        return false;
    const qint64 normals = action->getNumNormals();
    const int binding = action->getNormalBinding();
    if (normals > 0 && binding == SoMaterialBindingElement::PER_VERTEX && normals < start + used)
        return false;
    return true;
}

} // namespace

bool vertexShapeFits(SoCallbackAction *action, const SoNode *shape, QStringList &notes)
{
    bool fits = true;
    const auto *vertexShape = static_cast<const SoVertexShape *>(shape);
    if (vertexShape->vertexProperty.getValue())
        fits = false;
    else if (const auto *indexed = dynamic_cast<const SoIndexedShape *>(shape))
        fits = indexedShapeFits(action, indexed);
    else if (const auto *plain = dynamic_cast<const SoNonIndexedShape *>(shape))
        fits = nonIndexedShapeFits(action, plain);
    if (!fits)
        note(notes, QStringLiteral("Eine Fläche oder Linie, deren Nummern nicht zu ihren Punkten, Farben oder Normalen "
                                   "passen, wurde ausgelassen."));
    return fits;
}

} // namespace scene
