#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace browser {

// Everything blickel asks the user or the system outside its own window:
// the file dialogs, the question before edited text is thrown away and the
// start of a further copy of the program. The window talks to this seam
// only, so tests can answer for the user.
class CommonDialog {
public:
    enum class OpenKind {
        Open,      // "Öffnen": HTML, SVG, VRML and all files
        NewWindow, // "im neuen Fenster öffnen": HTML, SVG, VRML
    };
    enum class Answer { Save, Discard, Cancel };

    virtual ~CommonDialog() = default;

    // The chosen file, or an empty text when the user cancels. The dialog
    // starts in `folder`. Saving over an existing file is asked about there.
    virtual QString openFileName(OpenKind kind, const QString &folder) = 0;
    virtual QString saveFileName(const QString &folder) = 0;

    // "Der Text wurde geändert. …": Ja / Nein / Abbrechen.
    virtual Answer askToSaveChanges() = 0;

    // A question answered with Ja (true) or Nein.
    virtual bool ask(const QString &question) = 0;

    // A short message the user must know about (a file that could not be
    // read or saved, and why).
    virtual void tell(const QString &message) = 0;

    // Starts another copy of this program on the given document, in the
    // current directory. False when it could not be started.
    virtual bool startCopy(const QString &fileName) = 0;
};

// The real dialogs, as children of the given window.
class WindowDialogs final : public CommonDialog {
public:
    explicit WindowDialogs(QWidget *window) : m_window(window) {}

    QString openFileName(OpenKind kind, const QString &folder) override;
    QString saveFileName(const QString &folder) override;
    Answer askToSaveChanges() override;
    bool ask(const QString &question) override;
    void tell(const QString &message) override;
    bool startCopy(const QString &fileName) override;

    // The dialogs' filters as shown, in order; each as Qt wants it, with
    // the pattern appended in parentheses (the dialog hides that part).
    static QStringList openFilters(OpenKind kind);
    static QStringList saveFilters();

    // The program a further copy runs: this one, from its own folder.
    static QString programPath();

private:
    QWidget *m_window;
};

} // namespace browser
