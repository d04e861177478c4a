#pragma once

#include <QString>
#include <QStringList>

class SoCallbackAction;
class SoNode;

namespace scene {

// Coin trusts what it reads: an index past its array, a Shape whose
// geometry is a Material, a group that holds itself, and its walk reads
// beyond memory or never ends. These checks run on what Coin has read,
// before anything walks it.

// The node counts a scene may reach when every shared node is counted each
// time it is used, and how deep groups may hold each other.
constexpr double mostNodeVisits = 5'000'000;
constexpr int deepestGraph = 12'500;

// Checks the graph below root and mends what would mislead Coin: nodes of
// the wrong kind in a field are taken out, colours, normals and texture
// coordinates that do not fit their shape are dropped, shapes whose indexes
// lie outside their points are emptied, a node that holds itself loses that
// link. What was left out is added to notes (each text once). Returns why the
// scene cannot be shown at all (too deep, too large), else an empty text.
QString checkSceneGraph(SoNode *root, QStringList &notes);

// For the walk: whether the VRML 1.0 shape being walked fits the
// coordinates, normals and texture coordinates it is walked with. A shape
// that does not is left out, and a note says so.
bool vertexShapeFits(SoCallbackAction *action, const SoNode *shape, QStringList &notes);

} // namespace scene
