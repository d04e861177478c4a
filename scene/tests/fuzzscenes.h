#pragma once

// Runs generated hostile scenes through the scene reader program exactly as
// the scene view does, and counts how each ended.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace fuzzscenes {

struct Tally {
    int shown = 0;        // a mesh came back
    int refused = 0;      // a German reason came back
    int crashed = 0;      // the reader died of a signal
    int timedOut = 0;     // the reader was ended after its time
    int outOfMemory = 0;  // the reader's memory ran out
    int otherFailure = 0; // the reader ended otherwise
    QMap<QByteArray, int> failuresByKind; // reader failures by the generator's label
    QStringList examples; // the first failing seeds, "seed label: reason"

    int total() const { return shown + refused + crashed + timedOut + outOfMemory + otherFailure; }
    int readerFailures() const { return crashed + timedOut + outOfMemory + otherFailure; }
};

// The scene of one seed: generated, or every fourth a mutation of one of seeds.
QByteArray sceneOf(quint32 seed, const QList<QByteArray> &seeds, QByteArray *kind = nullptr);

// Reads `count` scenes from `firstSeed` on: generated ones, and every fourth
// a mutation of one of the seeds' texts. Readers run `parallel` at a time.
// progress, when given, is called after each scene.
Tally run(int count, quint32 firstSeed, const QList<QByteArray> &seeds, int parallel,
          const std::function<void(const Tally &)> &progress = {});

} // namespace fuzzscenes
