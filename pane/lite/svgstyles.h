#pragma once

#include <QByteArray>

namespace webpane {

// A drawing with the rules of its <style> elements written onto the
// elements they select, as presentation attributes. Qt's SVG renderer
// applies a rule's font size and style only to some selectors and leaves
// a label styled by class at the painter's font otherwise. Simple
// selectors are understood (*, a type, .class, type.class, #id, lists of
// these), ordered by specificity as CSS orders them; an element's own
// style attribute still wins. A drawing that is not well-formed, or has no
// <style>, comes back as it was.
QByteArray withStyleRulesApplied(const QByteArray &svg);

} // namespace webpane
