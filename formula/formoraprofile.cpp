/*
 * Fills in the viewer's settings for the formula collection, joining fixed window and page values
 * with the four content tables.
 */
#include "formoraprofile.h"

#include "formoratables.h"

const viewer::ViewerProfile &formoraProfile()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference;
    // the table functions return spans, which own no entries.
    static const viewer::ViewerProfile profile{
        .windowCaption = u"Kalkora - Formelsammlung",
        .clientWidth = 13590,
        .clientHeight = 9060,
        .manualButtonVisible = false,
        .indexBackColor = qRgb(255, 255, 231),
        .startFromCommandLine = true,
        .startFolder = u"\\Formel\\",
        .startPage = u"formora0.htm",
        .pageFolder = u"\\Formel",
        // Never reached: the manual button stays hidden in this program.
        .manualPage = u"\\HTML\\buch.htm",
        .treeTable = formora::treeTable(),
        .treePageTable = formora::treePageTable(),
        .keywordList = formora::keywordList(),
        .keywordPageTable = formora::keywordPageTable(),
        .iconFile = u":/kalkora/de.kalkora.formora.svg",
    };
    return profile;
}
