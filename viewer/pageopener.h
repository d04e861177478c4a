#pragma once

#include "viewerprofile.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

namespace webpane {
class PagePane;
}

namespace viewer {

// The page references of every row answering to a caption, in table order.
// Captions compare exactly, letter case included; the walk does not stop at
// the first match.
QStringList pagesAnswering(QStringView caption, std::span<const PageLink> table);

// Opens the pages of a tree or keyword table in the page pane: each row that
// answers to the caption navigates, in table order, to the content folder
// (asked for anew) followed by the row's page reference.
class PageOpener final {
public:
    PageOpener(webpane::PagePane &pane, QStringView pageFolder);

    // The content folder at this moment.
    QString folder() const;

    void openPages(const QString &folder, QStringView caption,
                   std::span<const PageLink> table) const;

private:
    webpane::PagePane &m_pane;
    QStringView m_pageFolder;
};

} // namespace viewer
