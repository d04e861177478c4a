#include "commondialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>

namespace browser {

namespace {

// A filter entry shown exactly as `label`, selecting files by `pattern`.
QString filter(const char *label, const char *pattern)
{
    return QString::fromUtf8(label) + u" (" + QLatin1StringView(pattern) + u')';
}

QString runFileDialog(QWidget *parent, const QString &title, const QStringList &filters,
                      QFileDialog::AcceptMode mode, const QString &folder)
{
    QFileDialog dialog(parent, title, folder);
    // Qt's own dialog: it shows the filter labels as they are written.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    // Over the middle of the window it belongs to, wherever that stands.
    if (parent) {
        dialog.adjustSize();
        dialog.move(parent->window()->frameGeometry().center() - dialog.rect().center());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

} // namespace

QStringList WindowDialogs::openFilters(OpenKind kind)
{
    QStringList filters{filter("*.htm (HTML)", "*.htm"), filter("*.svg (Scalable Vector Graphics)", "*.svg"),
                        filter("*.wrl (VLMR)", "*.wrl")};
    if (kind == OpenKind::Open)
        filters << filter("*.* (alle Dateien)", "*");
    return filters;
}

QStringList WindowDialogs::saveFilters()
{
    return {filter("*.htm (HTML)", "*.htm"), filter("*.svg (Scalable Vector Graphics)", "*.svg"),
            filter("*.wrl (VRML)", "*.wrl")};
}

QString WindowDialogs::openFileName(OpenKind kind, const QString &folder)
{
    return runFileDialog(m_window, QStringLiteral("Öffnen"), openFilters(kind), QFileDialog::AcceptOpen, folder);
}

QString WindowDialogs::saveFileName(const QString &folder)
{
    return runFileDialog(m_window, QStringLiteral("Speichern unter"), saveFilters(), QFileDialog::AcceptSave, folder);
}

CommonDialog::Answer WindowDialogs::askToSaveChanges()
{
    const auto button = QMessageBox::question(
        m_window, QStringLiteral("Kalkora Browser"),
        QStringLiteral("Der Text wurde geändert. Sollen die Änderungen gespeichert werden?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Save;
    case QMessageBox::No:
        return Answer::Discard;
    default:
        return Answer::Cancel;
    }
}

bool WindowDialogs::ask(const QString &question)
{
    return QMessageBox::question(m_window, QStringLiteral("Kalkora Browser"), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void WindowDialogs::tell(const QString &message)
{
    QMessageBox::warning(m_window, QStringLiteral("Kalkora Browser"), message);
}

QString WindowDialogs::programPath()
{
#ifdef Q_OS_WIN
    const QString program = QStringLiteral("blickel.exe");
#else
    const QString program = QStringLiteral("blickel");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(program);
}

bool WindowDialogs::startCopy(const QString &fileName)
{
    // An argument list, never a shell: the name reaches the copy as it is.
    return QProcess::startDetached(programPath(), {fileName}, QDir::currentPath());
}

} // namespace browser
