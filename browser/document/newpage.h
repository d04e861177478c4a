#pragma once

#include <QString>

namespace browser {

// The HTML skeleton that "Neu" puts into the text pane and writes to
// "neu.htm": eleven lines, each ending in "\n", the last one too, so that
// saving it in the default document format gives eleven CRLF lines and an
// empty twelfth.
QString newPageSkeleton();

// Where "Neu" writes: "neu.htm" in the given directory, joined with a single
// separator also when the directory is a root ("/", "D:\").
QString newPagePath(const QString &currentDir);

} // namespace browser
