// blickel, the page browser and editor of Kalkora: shows one document
// rendered and as source text; the command line names the document.

#include "browsericon.h"
#include "commandline.h"
#include "form74.h"

#include "enginesetup.h"
#include "translations.h"
#include "webpane.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char **argv)
{
    webpane::prepareEngine();
    QApplication app(argc, argv);
    webpane::installGermanTranslations(app);
    QApplication::setWindowIcon(browser::browserIcon());

    // A document may load remote images and styles like any browser page.
    auto *pane = new webpane::WebPane(nullptr, webpane::PaneOptions{.remoteContent = true});
    browser::Form74 window(*pane);
    // Logging out closes no window: ask about edited text and keep the
    // settings all the same.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager &manager) {
        const bool mayAsk = manager.allowsInteraction();
        if (!window.prepareForSessionEnd(mayAsk))
            manager.cancel();
        if (mayAsk)
            manager.release();
    });
    // The arguments as text and, for names that are no valid text, as the
    // bytes they came in.
    QByteArrayList nativeArguments;
    for (int i = 1; i < argc; ++i)
        nativeArguments << QByteArray(argv[i]);
    window.load(browser::commandLineText(QCoreApplication::arguments()), nativeArguments.join(' '));
    window.showAsStored();
    return app.exec();
}
