#pragma once

// Hostile scene files for fuzzing the scene reader: small VRML and Inventor texts, each aimed at one way a
// parser or the code after it can crash, hang or run out of memory. Everything follows from the seed, so a
// failing seed gives the same file again.

#include <QByteArray>
#include <QString>

namespace hostilescenes {

// No generated scene is larger than this.
constexpr int largestScene = 64 * 1024;

// A deterministic hostile scene for this seed: mostly "#VRML V2.0 utf8", some "#VRML V1.0 ascii",
// a few "#Inventor V2.1 ascii". Never larger than largestScene; most under 4 KiB.
// File references are relative to the scene's folder: save the text as "szene.wrl" in a folder that
// prepareFolder() made ready.
QByteArray generate(quint32 seed);

// What the scene for this seed aims at, one short word, without generating it:
//   index      coordIndex/colorIndex/normalIndex/texCoordIndex far out, too few colours or normals for their
//              binding, empty arrays, sets without coord or with a Material as coord, faces of one or two corners
//   vrml1      VRML 1.0 Coordinate3 and index sets, Material/NormalBinding with too few values, PointSet
//              startIndex/numPoints and FaceSet/LineSet numVertices beyond the points, Texture2 images
//   grid       ElevationGrid of absurd or negative size, heights/colours/normals too few; Extrusion with huge,
//              empty or one-point spine and cross-section, hostile scale and orientation
//   cycle      DEF/USE cycles, USE of undefined names, graphs doubling at each of 20-60 levels, long USE chains
//   proto      PROTO recursion, IS of missing or mistyped fields, EXTERNPROTO from devices, FIFOs, http,
//              "../" escapes; PROTOs doubling at each level, a great many fields
//   files      Inline/ImageTexture/MovieTexture/AudioClip/Background urls to the FIFO, devices, the symlink,
//              the scene itself, "../" escapes, http, very long or empty names; VRML 1.0 WWWInline and Texture2
//   inventor   Inventor's own nodes (QuadMesh, File, NurbsSurface, Coordinate4, VertexProperty ...) in a VRML
//              file or a PROTO's default value, and plain Inventor files
//   nesting    5000 to 60000 levels of brackets and groups, VRML 1.0 around 10000, PROTOs nesting 2^levels deep
//   numbers    overflowing, tiny or negative sizes, angles, ranges, Switch choices, LOD ranges, image sizes,
//              very long Text strings
//   syntax     cut off, unbalanced brackets, unterminated strings, NUL bytes, bad UTF-8, odd headers, huge names
//   route      ROUTEs to missing nodes and fields, Scripts with javascript urls and SFNode fields
//   wrongnode  a node of the wrong kind where geometry, appearance, material, coord ... belong
//   mix        several of the VRML 2.0 ones in one scene
//   mutation   a small scene, maybe with some of them, mutated token by token
QByteArray label(quint32 seed);

// Token-level mutation of a real scene text (replace/remove/duplicate/insert tokens, numbers swapped for
// hostile values, node names swapped, brackets unbalanced), deterministic for the seed.
// Never larger than the scene or largestScene, whichever is larger.
QByteArray mutate(const QByteArray &scene, quint32 seed);

// Creates what the generated references point at inside folder: a FIFO "rohr.wrl", a subfolder "innen/"
// with "innen/teil.wrl" that inlines "../szene.wrl", a symlink "dev.wrl" -> /dev/zero, and "gross.wrl",
// a VRML header followed by 3 GiB of zero bytes (a sparse file, it takes no room on disk).
// Quick when the folder was prepared before. Returns false when it could not.
bool prepareFolder(const QString &folder);

} // namespace hostilescenes
