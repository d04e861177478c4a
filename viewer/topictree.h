#pragma once

#include "viewerprofile.h"

#include <QObject>

#include <span>

class QTreeWidget;
class QTreeWidgetItem;

namespace viewer {

class PageOpener;

// The role under which a node keeps its key.
inline constexpr int treeKeyRole = Qt::UserRole;

// Adds the nodes of a tree table in table order: a root after all earlier
// roots, any other node as the last child of the node keyed by its parent.
// A node marked expanded is expanded at once, before its children exist. A
// row whose key is taken or whose parent is unknown is skipped. No node
// gets a picture; the tree does not sort.
void buildTopicTree(QTreeWidget &tree, std::span<const TreeEntry> table);

// The topic tree's Click: a mouse click anywhere on the tree opens the pages
// of the node selected at that moment (the one the click hit, if it hit
// one). A click on blank space or on an expander opens the selected node
// again, a click before anything is selected opens nothing, and moving the
// selection with the keyboard opens nothing.
class TopicTree final : public QObject {
    Q_OBJECT
public:
    TopicTree(QTreeWidget &tree, std::span<const PageLink> treePageTable,
              const PageOpener &opener, QObject *parent = nullptr);

    // Opens the pages the selected node's caption answers to, in table order.
    void openSelectedTopic();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidgetItem *selectedNode() const;
    bool pressesBlankSpace(QEvent *event);

    QTreeWidget &m_tree;
    std::span<const PageLink> m_pageTable;
    const PageOpener &m_opener;
    bool m_releaseEndsDoubleClick = false;
};

} // namespace viewer
