#include "topictree.h"

#include "pageopener.h"

#include <QEvent>
#include <QHash>
#include <QMouseEvent>
#include <QTreeWidget>

namespace viewer {

void buildTopicTree(QTreeWidget &tree, std::span<const TreeEntry> table)
{
    QHash<QString, QTreeWidgetItem *> nodes;
    for (const TreeEntry &row : table) {
        const QString key = row.key.text();
        if (nodes.contains(key))
            continue;
        QTreeWidgetItem *parent = nullptr;
        if (!row.parent.isEmpty()) {
            parent = nodes.value(row.parent.toString());
            if (!parent)
                continue;
        }
        auto *node = new QTreeWidgetItem(QStringList(row.caption.toString()));
        node->setData(0, treeKeyRole, key);
        if (parent)
            parent->addChild(node);
        else
            tree.addTopLevelItem(node);
        if (!key.isEmpty())
            nodes.insert(key, node);
        if (row.expanded)
            node->setExpanded(true);
    }
}

TopicTree::TopicTree(QTreeWidget &tree, std::span<const PageLink> treePageTable,
                     const PageOpener &opener, QObject *parent)
    : QObject(parent)
    , m_tree(tree)
    , m_pageTable(treePageTable)
    , m_opener(opener)
{
    m_tree.viewport()->installEventFilter(this);
}

QTreeWidgetItem *TopicTree::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = m_tree.selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TopicTree::openSelectedTopic()
{
    const QTreeWidgetItem *node = selectedNode();
    if (!node)
        return;
    const QString caption = node->text(0);
    m_opener.openPages(m_opener.folder(), caption, m_pageTable);
}

// A press beside every node would make the tree drop its selection, and the
// release would then have no node to open again: the tree does not see it.
bool TopicTree::pressesBlankSpace(QEvent *event)
{
    const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
    if (m_tree.indexAt(at).isValid())
        return false;
    m_tree.setFocus(Qt::MouseFocusReason);
    return true;
}

bool TopicTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_tree.viewport())
        return false;
    // A click is a press and a release; the tree moves its selection on the
    // press, so by the release it stands on the node the click hit. A
    // double-click sends a second release, which is not a click of its own.
    if (event->type() == QEvent::MouseButtonPress) {
        m_releaseEndsDoubleClick = false;
        if (pressesBlankSpace(event))
            return true;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        m_releaseEndsDoubleClick = true;
        if (pressesBlankSpace(event))
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (m_releaseEndsDoubleClick)
            m_releaseEndsDoubleClick = false;
        else
            openSelectedTopic();
    }
    return false;
}

} // namespace viewer
