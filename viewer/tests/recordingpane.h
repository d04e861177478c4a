#pragma once

#include "pagepane.h"

#include <QStringList>

#include <functional>
#include <QWidget>

// A page pane that shows nothing and records what it was asked to do:
// "navigate <path>", "back", "forward", "highlight <text>". Back and Forward walk a history of
// the navigated paths the way a browser does, so that they fail at its ends.
class RecordingPane final : public QWidget, public webpane::PagePane {
public:
    QWidget *widget() override { return this; }

    void navigate(const QString &pathText) override
    {
        if (onNavigate)
            onNavigate(pathText);
        calls.append(QStringLiteral("navigate ") + pathText);
        m_history = m_history.mid(0, m_current + 1);
        m_history.append(pathText);
        m_current = m_history.size() - 1;
    }
    bool goBack() override
    {
        calls.append(QStringLiteral("back"));
        if (m_current <= 0)
            return false;
        --m_current;
        return true;
    }
    bool goForward() override
    {
        calls.append(QStringLiteral("forward"));
        if (m_current + 1 >= m_history.size())
            return false;
        ++m_current;
        return true;
    }
    void refresh() override { calls.append(QStringLiteral("refresh")); }
    bool print() override { return false; }
    using PagePane::highlightWhenShown;
    void highlightWhenShown(const QString &text, const QStringList &alsoMarked) override
    {
        calls.append(QStringLiteral("highlight ") + text);
        if (!alsoMarked.isEmpty())
            calls.append(QStringLiteral("also ") + alsoMarked.join(QLatin1StringView(", ")));
    }

    QString shown() const { return m_history.value(m_current); }

    QStringList calls;
    std::function<void(const QString &)> onNavigate; // runs before the call is recorded

private:
    QStringList m_history;
    qsizetype m_current = -1;
};
