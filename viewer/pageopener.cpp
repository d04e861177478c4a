#include "pageopener.h"

#include "pathrules.h"

#include "pagepane.h"

namespace viewer {

QStringList pagesAnswering(QStringView caption, std::span<const PageLink> table)
{
    QStringList references;
    for (const PageLink &row : table) {
        if (row.caption == caption)
            references.append(row.pageReference.toString());
    }
    return references;
}

PageOpener::PageOpener(webpane::PagePane &pane, QStringView pageFolder)
    : m_pane(pane)
    , m_pageFolder(pageFolder)
{
}

QString PageOpener::folder() const
{
    return contentFolder(currentPagesRoot(m_pageFolder), m_pageFolder);
}

void PageOpener::openPages(const QString &folder, QStringView caption,
                           std::span<const PageLink> table) const
{
    for (const QString &reference : pagesAnswering(caption, table))
        m_pane.navigate(pagePath(folder, reference));
}

} // namespace viewer
