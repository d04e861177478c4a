#include "translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace webpane {

namespace {

bool install(QApplication &app, const QString &name)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QApplication::installTranslator(translator)) {
        return true;
    }
    delete translator;
    return false;
}

} // namespace

bool installGermanTranslations(QApplication &app)
{
    // The web engine takes its own texts (the page's context menu) from the
    // default locale when it starts; the user's desktop may speak another.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const bool base = install(app, QStringLiteral("qtbase_de"));
    install(app, QStringLiteral("qtwebengine_de"));
    return base;
}

} // namespace webpane
