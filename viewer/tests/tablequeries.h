#pragma once

// Questions the tests ask of a program's tables.

#include "viewerprofile.h"

#include <QSet>
#include <QStringList>

#include <span>

namespace tablequeries {

inline QStringList texts(std::span<const QStringView> list)
{
    QStringList result;
    for (QStringView text : list)
        result << text.toString();
    return result;
}

inline QStringList captionsOf(std::span<const viewer::PageLink> table)
{
    QStringList captions;
    for (const viewer::PageLink &row : table)
        captions << row.caption.toString();
    return captions;
}

inline QSet<QString> referencesOf(std::span<const viewer::PageLink> table)
{
    QSet<QString> references;
    for (const viewer::PageLink &row : table)
        references << row.pageReference.toString();
    return references;
}

// Page references of the rows that answer to `caption`, in table order.
inline QStringList referencesFor(std::span<const viewer::PageLink> table, const QString &caption)
{
    QStringList references;
    for (const viewer::PageLink &row : table) {
        if (row.caption == caption)
            references << row.pageReference.toString();
    }
    return references;
}

// The first text that stands twice, or a null text.
inline QString firstDuplicate(const QStringList &list)
{
    QSet<QString> seen;
    for (const QString &text : list) {
        if (seen.contains(text))
            return text;
        seen.insert(text);
    }
    return {};
}

inline QSet<QString> toSet(const QStringList &list) { return {list.cbegin(), list.cend()}; }

} // namespace tablequeries
