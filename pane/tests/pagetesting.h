#pragma once

// Small waits for tests that drive the real page pane.

#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace pagetesting {

// What the find bar says of the matches ("2 von 3", "Keine Treffer"), as
// the reader sees it.
inline QString matchesShown(const QWidget *findBar)
{
    const auto *label = findBar ? findBar->findChild<QLabel *>(QStringLiteral("findMatches")) : nullptr;
    return label ? label->text() : QString();
}

// Runs a script in the page (in the page's own world unless told another)
// and returns its result (invalid after timeout).
inline QVariant evaluate(QWebEnginePage *page, const QString &script, int timeoutMs = 10000,
                         quint32 world = QWebEngineScript::MainWorld)
{
    QVariant result;
    QEventLoop loop;
    page->runJavaScript(script, world, [&](const QVariant &value) {
        result = value;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

inline QString bodyText(QWebEnginePage *page)
{
    return evaluate(page, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A path in Windows form, the way the programs hand paths to the pane.
inline QString windowsForm(QString path) { return path.replace(u'/', u'\\'); }

} // namespace pagetesting
