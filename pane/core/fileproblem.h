#pragma once

#include <QString>

namespace webpane {

// Why a file could not be read or written, the same words wherever a file
// fails: the pane showing a page, blickel saving one.
enum class FileProblem {
    None,
    NoName,       // the name is empty
    Missing,      // no such file, or a folder on the way is missing
    AccessDenied, // no permission
    NotRegular,   // a folder, FIFO, device, socket, or a link where none may be
    DiskFull,
    ReadOnlyDisk,
    TooLarge,
    Other,
};

// The reason in words for the user, to follow "… konnte nicht gespeichert
// werden: " or "… kann nicht angezeigt werden: " ("Zugriff verweigert").
QString problemText(FileProblem problem);

} // namespace webpane
