#pragma once

#include <QString>

namespace webpane {

// A page's console message as it may reach a terminal: every control
// character (escape sequences, carriage returns, line breaks) is written as
// a visible escape ("\x1b", "\r", "\n"), and a backslash as "\\", so a page
// can neither recolour nor rewrite what the terminal shows.
QString escapeControlCharacters(const QString &text);

} // namespace webpane
