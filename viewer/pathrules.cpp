#include "pathrules.h"

#include "viewerprofile.h"

#include <QDir>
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

QString commandLineText(const QStringList &arguments)
{
    return arguments.mid(1).join(u' ');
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
