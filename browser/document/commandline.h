#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace browser {

// The document a command-line text names, or nothing when it has no full
// stop (then it only goes into the file-name box). A bare name gets the
// current directory in front; a name with a separator ("\" or "/") is used
// as it stands, also when it is relative.
std::optional<QString> commandLineDocument(const QString &text, const QString &currentDir);

// The document's name in the platform's bytes, for a command line that came
// in bytes: `name` is what commandLineDocument() made of `text`, and
// `nativeText` the same text as the bytes it was given in.
QByteArray nativeCommandLineDocument(const QString &name, const QString &text, const QByteArray &nativeText);

} // namespace browser
