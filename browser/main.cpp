// blickel, the page browser and editor of Kalkora: shows one document
// rendered and as source text; the command line names the document.

#include "browsericon.h"
#include "commandline.h"
#include "pathtext.h"
#include "form74.h"

#include "enginesetup.h"
#include "translations.h"
#include "webpane.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The page pane protects the user's files with the web engine's sandbox,
// which does not run for root. As root, blickel starts only when the sandbox
// was switched off on purpose; otherwise it says why not, on the console and
// in a window where there is a screen.
bool mayStartAsThisUser(const QStringList &arguments)
{
#ifdef Q_OS_UNIX
    if (::geteuid() != 0)
        return true;
#else
    return true;
#endif
    const bool sandboxOff = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
        || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(u"--no-sandbox")
        || arguments.contains(QStringLiteral("--no-sandbox"));
    if (sandboxOff)
        return true;
    const QString why = QStringLiteral(
        "blickel startet nicht als Benutzer root: Die Seitenansicht schützt Ihre Dateien mit einer Sandbox, "
        "die unter root nicht läuft. Bitte starten Sie blickel als gewöhnlicher Benutzer. (Wer die Sandbox "
        "bewusst abschalten will, setzt die Umgebungsvariable QTWEBENGINE_DISABLE_SANDBOX=1.)");
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    const QString platform = QGuiApplication::platformName();
    if (platform != u"offscreen" && platform != u"minimal")
        QMessageBox::critical(nullptr, QStringLiteral("Kalkora Browser"), why);
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    webpane::prepareDrawing();
    QApplication app(argc, argv);
    webpane::installGermanTranslations(app);
    QApplication::setWindowIcon(browser::browserIcon());
    if (!mayStartAsThisUser(QCoreApplication::arguments()))
        return 1;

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
    window.load(webpane::commandLineText(QCoreApplication::arguments()), nativeArguments.join(' '));
    window.showAsStored();
    return app.exec();
}
