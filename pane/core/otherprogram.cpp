#include "otherprogram.h"

#include <QMessageBox>
#include <QUrl>

namespace webpane {

bool mayOpenInOtherProgram(const QUrl &url, QWidget *parent)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return true;
    QMessageBox question(QMessageBox::Question, QStringLiteral("Link öffnen"),
                         QStringLiteral("Soll dieser Link mit einem anderen Programm geöffnet werden?\n")
                             + url.toDisplayString(),
                         QMessageBox::Yes | QMessageBox::No, parent);
    question.setObjectName(QStringLiteral("otherProgramQuestion"));
    question.setDefaultButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}

} // namespace webpane
