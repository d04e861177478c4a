#include "newpage.h"

#include <QDir>
#include <QStringList>

namespace browser {

QString newPageSkeleton()
{
    static const QStringList lines{
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QStringLiteral(R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=iso-8859-1">)"),
        QStringLiteral(R"(<META NAME="Author" CONTENT="...">)"),
        QStringLiteral(R"(<META NAME="GENERATOR" CONTENT="Kalkora 6.1">)"),
        QStringLiteral("<TITLE>...</TITLE>"),
        QStringLiteral("</HEAD>"),
        QStringLiteral(R"( <BODY BGCOLOR = "#FFFFFF">)"),
        QStringLiteral(" "),
        QStringLiteral(" </BODY>"),
        QStringLiteral(" </HTML>"),
    };
    return lines.join(u'\n') + u'\n';
}

QString newPagePath(const QString &currentDir)
{
    const bool endsInSeparator = currentDir.endsWith(u'/') || currentDir.endsWith(u'\\');
    const QString separator = endsInSeparator ? QString() : QStringLiteral("/");
    return QDir::toNativeSeparators(currentDir + separator + QStringLiteral("neu.htm"));
}

} // namespace browser
