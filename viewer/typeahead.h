#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace viewer {

// The capitals the type-ahead search compares: each character mapped to its
// single capital (ä to Ä); characters without one, such as ß, stay.
QString simpleCapitals(QStringView text);

// Whether an item begins with the typed text, letter case ignored: its first
// n characters in capitals equal the typed text in capitals, n being the
// typed text's length. An item shorter than that does not match.
bool beginsWithIgnoringCase(QStringView item, QStringView typed);

// The type-ahead walk over the items in displayed order: the index of the
// first item that begins with the typed text, letter case ignored, or -1 when
// none does. An empty text matches the first item.
qsizetype firstMatch(const QStringList &items, QStringView typed);

} // namespace viewer
