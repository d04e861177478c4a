#pragma once

// A blickel window for tests: in a fresh working directory of its own, with
// the real page pane and a dialog seam that answers for the user.

#include "commondialog.h"
#include "form74.h"

#include "translations.h"
#include "webpane.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace browsertesting {

// Answers the dialogs as told and notes what was asked.
class ScriptedDialogs final : public browser::CommonDialog {
public:
    QString openName;
    QString saveName;
    Answer answer = Answer::Cancel;
    bool yes = true; // the answer to ask()

    QList<OpenKind> opened;
    QStringList folders; // where each file dialog started
    int saveDialogs = 0;
    int questions = 0;
    QStringList asked;
    QStringList told;
    QStringList started;

    QString openFileName(OpenKind kind, const QString &folder) override
    {
        opened << kind;
        folders << folder;
        return openName;
    }
    QString saveFileName(const QString &folder) override
    {
        ++saveDialogs;
        folders << folder;
        return saveName;
    }
    Answer askToSaveChanges() override
    {
        ++questions;
        return answer;
    }
    bool ask(const QString &question) override
    {
        asked << question;
        return yes;
    }
    void tell(const QString &message) override { told << message; }
    bool startCopy(const QString &fileName) override
    {
        started << fileName;
        return true;
    }
};

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Makes a fresh directory the working directory while it lives.
class WorkingDirectory {
public:
    WorkingDirectory() : m_before(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~WorkingDirectory() { QDir::setCurrent(m_before); }
    WorkingDirectory(const WorkingDirectory &) = delete;
    WorkingDirectory &operator=(const WorkingDirectory &) = delete;

    QString path() const { return QDir(m_dir.path()).canonicalPath(); }
    QString filePath(const QString &name) const { return path() + u'/' + name; }

private:
    QString m_before;
    QTemporaryDir m_dir;
};

// One window, loaded with a command line and shown.
class Window {
public:
    explicit Window(const QString &commandLine = QString(), const QByteArray &nativeCommandLine = QByteArray())
        : pane(new webpane::WebPane), dialogs(new ScriptedDialogs),
          form(*pane, std::unique_ptr<browser::CommonDialog>(dialogs))
    {
        form.load(commandLine, nativeCommandLine);
        form.showAsStored();
    }

    template<typename T>
    T *control(const char *name) const
    {
        return form.findChild<T *>(QString::fromUtf8(name));
    }
    QLineEdit *text1() const { return control<QLineEdit>("Text1"); }
    QPlainTextEdit *textPane() const { return control<QPlainTextEdit>("RichTextBox1"); }
    QWidget *picture1() const { return control<QWidget>("Picture1"); }
    QWidget *surface() const { return form.centralWidget(); }
    QAction *action(const char *name) const { return control<QAction>(name); }
    // The Refresh button: writes the text and shows the page anew.
    void clickRefresh() const { control<QPushButton>("Command3")->click(); }

    // Waits until the pane has loaded a page and returns its URL.
    bool waitForLoad(int timeoutMs = 15000)
    {
        QSignalSpy loaded(pane, &webpane::WebPane::loadFinished);
        return loaded.wait(timeoutMs);
    }

    webpane::WebPane *pane; // owned by the window
    ScriptedDialogs *dialogs; // owned by the window
    browser::Form74 form;
};

} // namespace browsertesting
