#pragma once

#include <QString>
#include <QtGlobal>

namespace scene {

// The scene reader, a program of its own: `kalkora-scene-reader FILE` reads
// one scene file and writes the encoded reading (meshwire.h) to its standard
// output. `kalkora-scene-reader --text FILE` reads the scene text on its
// standard input instead, as if FILE held it (its inlines resolve against
// FILE's folder, within the same bounds); FILE itself is not read. It limits
// itself before it reads: address space, processor time, no network. How it
// ends tells the program what happened.
namespace reader {

inline constexpr char programName[] = "kalkora-scene-reader";
inline constexpr char textOption[] = "--text";

// Exit codes besides 0 (the reading is on standard output, a mesh or a reason).
enum ExitCode {
    Usage = 2,      // called without a file
    OutOfTime = 3,  // its processor time ran out
    OutOfMemory = 4 // an allocation failed within its address space
};

// Processor seconds a reading may take, and the program waits as long in
// real time before it ends the reader.
inline constexpr int secondsAllowed = 20;

// The most bytes of scene text read, from a file or handed over.
inline constexpr qint64 largestScene = qint64(64) << 20;

// The most bytes a reading may take on the way: a scene of the most
// primitives the reader hands out, with room to spare.
inline constexpr qint64 largestAnswer = qint64(384) << 20;

} // namespace reader
} // namespace scene
