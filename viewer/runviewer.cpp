#include "runviewer.h"

#include "icons.h"
#include "pathrules.h"
#include "translations.h"
#include "viewerprofile.h"
#include "viewerwindow.h"

#include "enginesetup.h"
#include "webpane.h"

#include <QApplication>

namespace viewer {

int runViewer(const ViewerProfile &profile, int argc, char **argv)
{
    webpane::prepareEngine();
    QApplication app(argc, argv);
    webpane::installGermanTranslations(app);
    QApplication::setWindowIcon(icons::closedBook());

    // The viewers' pages need no network at all.
    auto *pane = new webpane::WebPane(nullptr, webpane::PaneOptions{.remoteContent = false});
    ViewerWindow window(profile, *pane);
    window.load(commandLineText(QCoreApplication::arguments()));
    window.showCentred();
    return app.exec();
}

} // namespace viewer
