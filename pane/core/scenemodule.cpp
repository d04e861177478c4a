/*
 * Loads the scene library at the first request, finds its factory function and calls that for each
 * new view. The outcome of the first attempt, good or bad, is kept in static variables for the
 * rest of the run.
 */
#include "scenemodule.h"

#include "sceneviewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>

namespace webpane {
namespace {

// Where the module is: in the programs' own library folder beside bin/ (the
// build tree has the same layout), or where the environment says (tests).
QStringList moduleFolders()
{
    // A folder given in the environment replaces the installed one; the two are not searched in
    // turn.
    const QByteArray told = qgetenv("KALKORA_SCENE_MODULE_DIR");
    if (!told.isEmpty())
        return {QFile::decodeName(told)};
    const QString programs = QCoreApplication::applicationDirPath();
    return {QDir(programs).filePath(QStringLiteral("../" KALKORA_SCENE_MODULE_INSTALL_DIR))};
}

scene::CreateSceneViewer loadModule(QString *error)
{
    static scene::CreateSceneViewer create = nullptr;
    static QString failure;
    // A failed load is not tried again. After a success failure is empty, so the caller's error
    // text is cleared.
    if (create || !failure.isEmpty()) {
        *error = failure;
        return create;
    }
    for (const QString &folder : moduleFolders()) {
        // Destroying a QLibrary does not unload the library, so create stays valid after module
        // goes out of scope.
        QLibrary module(QDir(folder).filePath(QStringLiteral("kalkora-scene")));
        if (!module.load()) {
            failure = module.errorString();
            continue;
        }
        create = reinterpret_cast<scene::CreateSceneViewer>(module.resolve(scene::createSceneViewerName));
        if (create)
            break;
        failure = module.errorString();
    }
    if (create)
        failure.clear();
    else
        failure = QStringLiteral("Die 3D-Ansicht kann nicht geladen werden: ") + failure;
    *error = failure;
    return create;
}

} // namespace

scene::SceneViewer *createSceneViewer(QString *error)
{
    const scene::CreateSceneViewer create = loadModule(error);
    return create ? create() : nullptr;
}

} // namespace webpane
