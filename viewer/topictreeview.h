#pragma once

#include <QPointer>
#include <QTreeWidget>

namespace viewer {

class ImageList;

// The tree control of the topic tree: a plain tree widget that an image list
// can be attached to. Its nodes may name pictures of that list; ours name
// none, so it draws captions only.
class TopicTreeView final : public QTreeWidget {
    Q_OBJECT
public:
    explicit TopicTreeView(QWidget *parent = nullptr)
        : QTreeWidget(parent)
    {
    }

    void setImageList(ImageList *list) { m_imageList = list; }
    ImageList *imageList() const { return m_imageList; }

private:
    QPointer<ImageList> m_imageList;
};

} // namespace viewer
