/*
 * Builds the single profile of the tips and hints on the first call and returns the same object
 * from then on, so a caller may keep the reference. The four tables come in as spans over the rows
 * of ratgebotables.h.
 */
#include "ratgeboprofile.h"

#include "ratgebotables.h"

const viewer::ViewerProfile &ratgeboProfile()
{
    static const viewer::ViewerProfile profile{
        .windowCaption = u"Kalkora - Tipps und Hinweise",
        .clientWidth = 12195,
        .clientHeight = 9060,
        .manualButtonVisible = true,
        .indexBackColor = std::nullopt, // the list keeps its design colour
        .startFromCommandLine = false,
        .startFolder = {}, // the command line is never read
        .startPage = u"\\HTML\\hilfe0.htm",
        .pageFolder = u"\\HTML\\",
        .manualPage = u"\\HTML\\buch.htm",
        .treeTable = ratgebo::treeTable(),
        .treePageTable = ratgebo::treePageTable(),
        .keywordList = ratgebo::keywordList(),
        .keywordPageTable = ratgebo::keywordPageTable(),
        .iconFile = u":/kalkora/de.kalkora.ratgebo.svg",
    };
    return profile;
}
