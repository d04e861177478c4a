#pragma once

#include "pathrules.h"
#include "recordingpane.h"
#include "viewerwindow.h"

#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A viewer window over a recording pane, in a working directory of its own,
// loaded and shown the way a program starts it.
class ViewerFixture final {
public:
    explicit ViewerFixture(const viewer::ViewerProfile &profile, const QString &commandLine = {})
        : m_previousDir(QDir::currentPath())
    {
        QDir::setCurrent(m_dir.path());
        m_cwd = viewer::currentDirectoryText();
        pane = new RecordingPane;
        window = std::make_unique<viewer::ViewerWindow>(profile, *pane);
        window->load(commandLine);
        window->showCentred();
        exposed = QTest::qWaitForWindowExposed(window.get());
    }
    ~ViewerFixture()
    {
        window.reset();
        QDir::setCurrent(m_previousDir);
    }
    ViewerFixture(const ViewerFixture &) = delete;
    ViewerFixture &operator=(const ViewerFixture &) = delete;

    template <typename Control>
    Control *control(const char *name) const
    {
        return window->findChild<Control *>(QLatin1String(name));
    }

    // The working directory as the viewer asks for it.
    QString cwd() const { return m_cwd; }

    // The record a navigation to a path below the working directory leaves.
    QString navigated(const QString &belowCwd) const
    {
        return QStringLiteral("navigate ") + m_cwd + belowCwd;
    }

    RecordingPane *pane = nullptr;
    std::unique_ptr<viewer::ViewerWindow> window;
    bool exposed = false;

private:
    QString m_previousDir;
    QTemporaryDir m_dir;
    QString m_cwd;
};
