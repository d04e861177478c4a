#pragma once

#include "pathrules.h"
#include "recordingpane.h"
#include "viewerwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A viewer window over a recording pane, in a working directory of its own,
// loaded and shown the way a program starts it.
class ViewerFixture final {
public:
    // `files` are written below the working directory first (name → content).
    explicit ViewerFixture(const viewer::ViewerProfile &profile, const QString &commandLine = {},
                           const QMap<QString, QByteArray> &files = {})
        : m_previousDir(QDir::currentPath())
    {
        QDir::setCurrent(m_dir.path());
        // The search's index is kept in the user's cache folder: here, one
        // that goes with the pages.
        m_previousCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral(".cache"))));
        for (auto file = files.begin(); file != files.end(); ++file)
            writeFile(file.key(), file.value());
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
        qputenv("XDG_CACHE_HOME", m_previousCache);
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

    static bool writeFile(const QString &name, const QByteArray &content)
    {
        QFileInfo(name).dir().mkpath(QStringLiteral("."));
        QFile file(name);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    RecordingPane *pane = nullptr;
    std::unique_ptr<viewer::ViewerWindow> window;
    bool exposed = false;

private:
    QString m_previousDir;
    QTemporaryDir m_dir;
    QByteArray m_previousCache;
    QString m_cwd;
};
