#include "runviewer.h"

#include "pathrules.h"
#include "pathtext.h"
#include "translations.h"
#include "viewerprofile.h"
#include "viewerwindow.h"

#include "enginesetup.h"
#include "litepane.h"

#include <QApplication>

namespace viewer {

int runViewer(const ViewerProfile &profile, int argc, char **argv)
{
    webpane::prepareDrawing();
    QApplication app(argc, argv);
    webpane::installGermanTranslations(app);

    // The viewers show their own pages: no scripts, no network, so they are
    // drawn in the program's own process, without a web engine.
    auto *pane = new webpane::LitePane;
    ViewerWindow window(profile, *pane);
    QApplication::setWindowIcon(window.windowIcon()); // dialogs too
    window.load(webpane::commandLineText(QCoreApplication::arguments()));
    window.showCentred();
    return app.exec();
}

} // namespace viewer
