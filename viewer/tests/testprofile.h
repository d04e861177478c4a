#pragma once

#include "viewerprofile.h"

#include <QColor>

// Two small profiles shaped like the two programs': one that takes its start
// page from the command line and puts page references with a leading
// backslash below a folder without a trailing one, and one that always starts
// on the same page, shows the manual button and writes it the other way round.
namespace testprofile {

using viewer::PageLink;
using viewer::TreeEntry;
using viewer::TreeKey;

inline constexpr TreeEntry formulaTree[] = {
    {{u"Alphabet"}, u"Übersicht", u"", true},
    {{u"Figuren"}, u"Figuren", u"", true},
    {{u"fig", 1}, u"Kreis", u"Figuren", false},
    {{u"fig", 2}, u"Quadrat", u"Figuren", false},
    {{u"fig", 3}, u"Grundintegrale", u"Figuren", false},
    {{u"fig", 1}, u"Doppelter Schlüssel", u"Figuren", false}, // key taken: skipped
    {{u"xx", 1}, u"Ohne Eltern", u"Fehlt", false},           // parent unknown: skipped
    {{u"fig", 4}, u"kreis", u"Figuren", false},               // no row answers to it
    {{u"Vektoren"}, u"Vektoren", u"", true},
    {{u"vek", 1}, u"Geraden", u"Vektoren", true},
    {{u"vek", 10}, u"Parameterform", u"vek1", false},
    {{u"Anhang"}, u"Anhang", u"", false},
    {{u"anh", 1}, u"Hinweise", u"Anhang", false},
};

inline constexpr PageLink formulaTreePages[] = {
    {u"Übersicht", u"\\formel0.htm"},
    {u"Kreis", u"\\figuren.htm#kreis"},
    {u"Grundintegrale", u"\\integral.htm"},
    {u"Quadrat", u"\\figuren.htm#quadrat"},
    {u"Niemand", u"\\niemand.htm"},
    {u"Grundintegrale", u"\\integral.htm#integral1"},
    {u"Parameterform", u"\\vektor.htm#parameter"},
    {u"Anhang", u"\\anhang.htm"},
};

// In table order; the list shows them sorted.
inline constexpr QStringView formulaKeywords[] = {
    u"Kreis", u"Zylinder", u"Größtes Ganzes", u"Ableitung", u"Äquivalenz", u"integral",
    u"Kreiszahl", u"volumen", u"Volumen", u"Grundintegrale", u"Betrag", u"Grosso",
};

inline constexpr PageLink formulaKeywordPages[] = {
    {u"Kreis", u"\\figuren.htm#kreis"},
    {u"Ableitung", u"\\ableitung.htm"},
    {u"Grundintegrale", u"\\integral.htm"},
    {u"Kreiszahl", u"\\zahlen.htm#pi"},
    {u"Grundintegrale", u"\\integral.htm#integral1"},
    {u"volumen", u"\\koerper.htm"},
    {u"Volumen", u"\\koerper.htm#volumen"},
    {u"Tangente", u"\\ableitung.htm#tangente"}, // not in the list
    {u"Äquivalenz", u"\\gleichungen.htm#aequivalenz"},
};

inline const viewer::ViewerProfile formula{
    .windowCaption = u"Kalkora - Formelsammlung",
    .clientWidth = 13590,
    .clientHeight = 9060,
    .manualButtonVisible = false,
    .indexBackColor = qRgb(255, 255, 231),
    .startFromCommandLine = true,
    .startFolder = u"\\Formel\\",
    .startPage = u"formora0.htm",
    .pageFolder = u"\\Formel",
    .manualPage = u"\\HTML\\buch.htm",
    .treeTable = formulaTree,
    .treePageTable = formulaTreePages,
    .keywordList = formulaKeywords,
    .keywordPageTable = formulaKeywordPages,
    .iconFile = u"" KALKORA_CONTENT_DIR "/../packaging/de.kalkora.formora.svg",
};

inline constexpr TreeEntry tipsTree[] = {
    {{u"Funktionen"}, u"Funktionen zeichnen", u"", true},
    {{u"fz", 1}, u"Eingabe", u"Funktionen", false},
};

inline constexpr PageLink tipsTreePages[] = {
    {u"Eingabe", u"hilfe11.htm"},
};

inline constexpr QStringView tipsKeywords[] = {u"Speichern", u"Drucken"};

inline constexpr PageLink tipsKeywordPages[] = {
    {u"Drucken", u"hilfe40.htm#drucken"},
};

inline const viewer::ViewerProfile tips{
    .windowCaption = u"Kalkora - Tipps und Hinweise",
    .clientWidth = 12195,
    .clientHeight = 9060,
    .manualButtonVisible = true,
    .indexBackColor = std::nullopt,
    .startFromCommandLine = false,
    .startFolder = u"",
    .startPage = u"\\HTML\\hilfe0.htm",
    .pageFolder = u"\\HTML\\",
    .manualPage = u"\\HTML\\buch.htm",
    .treeTable = tipsTree,
    .treePageTable = tipsTreePages,
    .keywordList = tipsKeywords,
    .keywordPageTable = tipsKeywordPages,
    .iconFile = u"" KALKORA_CONTENT_DIR "/../packaging/de.kalkora.ratgebo.svg",
};

} // namespace testprofile
