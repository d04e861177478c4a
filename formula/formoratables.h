#pragma once

#include "viewerprofile.h"

#include <QStringView>

#include <span>

// The four content tables of the formula collection: the topic tree with its
// pages, and the keyword index with its pages. Page references are relative
// to the folder "\Formel" and begin with a backslash.
namespace formora {

std::span<const viewer::TreeEntry> treeTable();
std::span<const viewer::PageLink> treePageTable();
std::span<const QStringView> keywordList();
std::span<const viewer::PageLink> keywordPageTable();

} // namespace formora
