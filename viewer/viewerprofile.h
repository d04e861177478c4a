#pragma once

#include <QRgb>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace viewer {

// A node's key in the topic tree. A root's key is a word and stands whole in
// `prefix`; a lower node's key is its area's prefix followed by a number in
// plain decimal digits ("ein" and 1 give "ein1"), composed when the node is
// added.
struct TreeKey {
    static constexpr int noNumber = -1;

    QStringView prefix;
    int number = noNumber;

    QString text() const
    {
        return number == noNumber ? prefix.toString() : prefix.toString() + QString::number(number);
    }
};

// One row of a tree table: nodes are added in table order; `parent` is the
// key of an earlier row, empty for a root.
struct TreeEntry {
    TreeKey key;
    QStringView caption;
    QStringView parent;
    bool expanded = false;
};

// One row of a tree page table or keyword page table: the caption (or
// keyword) it answers to and the page to open, relative to the page folder,
// anchor included.
struct PageLink {
    QStringView caption;
    QStringView pageReference;
};

// Everything that tells one viewer program from the other. Folder and page
// texts are relative to the current working directory and are used exactly
// as written, backslashes included. Sizes are in twips.
struct ViewerProfile {
    QStringView windowCaption;
    int clientWidth = 0;
    int clientHeight = 0;
    bool manualButtonVisible = false;
    std::optional<QRgb> indexBackColor; // none: the list keeps its design colour
    bool startFromCommandLine = false;
    QStringView startFolder; // folder of a start page named on the command line
    QStringView startPage;
    QStringView pageFolder;
    QStringView manualPage;
    std::span<const TreeEntry> treeTable;
    std::span<const PageLink> treePageTable;
    std::span<const QStringView> keywordList;
    std::span<const PageLink> keywordPageTable;
    // The program's icon as its menu entry shows it: the SVG file that is
    // installed with the program, compiled in as a Qt resource.
    QStringView iconFile;
};

} // namespace viewer
