#include "pathrules.h"

#include "viewerprofile.h"

#include "pathtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace viewer {

QString currentDirectoryText()
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(QDir::currentPath());
#else
    return QDir::currentPath();
#endif
}

namespace {

bool holdsFolder(QStringView directory, QStringView folder)
{
    const QString text = collapseBackslashes(QString(directory % folder));
    return QFileInfo(webpane::toPlatformSeparators(text, QDir::separator())).isDir();
}

} // namespace

QString pagesRoot(QStringView workingDirectory, QStringView pageFolder, QStringView installedPages)
{
    if (!holdsFolder(workingDirectory, pageFolder) && !installedPages.isEmpty()
        && holdsFolder(installedPages, pageFolder))
        return installedPages.toString();
    return workingDirectory.toString();
}

QString installedPagesFolder()
{
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                           % u'/' % QStringLiteral(KALKORA_BIN_TO_PAGES));
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(folder);
#else
    return folder;
#endif
}

QString currentPagesRoot(QStringView pageFolder)
{
    return pagesRoot(currentDirectoryText(), pageFolder, installedPagesFolder());
}

QString collapseBackslashes(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        result.append(text[i]);
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'\\')
            ++i; // the pair's second backslash goes; scanning goes on behind it
    }
    return result;
}

QString contentFolder(QStringView workingDirectory, QStringView pageFolder)
{
    return collapseBackslashes(QString(workingDirectory % pageFolder));
}

QString pagePath(QStringView folder, QStringView pageReference)
{
    return folder % pageReference;
}

QString startPagePath(const ViewerProfile &profile, QStringView workingDirectory,
                      QStringView commandLine)
{
    if (!profile.startFromCommandLine)
        return collapseBackslashes(QString(workingDirectory % profile.startPage));

    QString argument = u'\\' % commandLine;
    if (!argument.contains(u'.'))
        argument = profile.startPage.toString();
    const QString folder = collapseBackslashes(QString(workingDirectory % profile.startFolder));
    return collapseBackslashes(QString(folder % argument));
}

QString manualPagePath(const ViewerProfile &profile, QStringView workingDirectory)
{
    return collapseBackslashes(QString(workingDirectory % profile.manualPage));
}

} // namespace viewer
