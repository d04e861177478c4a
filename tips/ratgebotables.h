#pragma once

#include "viewerprofile.h"

#include <QStringView>

#include <span>

// The four content tables of the tips and hints: the topic tree with its
// pages, and the keyword index with its pages. Page references are relative
// to the folder "\HTML\" and carry no leading backslash.
namespace ratgebo {

std::span<const viewer::TreeEntry> treeTable();
std::span<const viewer::PageLink> treePageTable();
std::span<const QStringView> keywordList();
std::span<const viewer::PageLink> keywordPageTable();

} // namespace ratgebo
