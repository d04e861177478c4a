#pragma once

#include "pagepane.h"

#include <QWebEngineView>

class QProcess;

namespace webpane {

// The page pane over Qt WebEngine: the only class that touches the engine.
class WebPane final : public QWebEngineView, public PagePane {
    Q_OBJECT
public:
    explicit WebPane(QWidget *parent = nullptr);
    ~WebPane() override;

    QWidget *widget() override { return this; }
    void navigate(const QString &pathText) override;
    bool goBack() override;
    bool goForward() override;
    void refresh() override;
    bool print() override;

    // True from print() until the job has been handed to the print server.
    bool isPrinting() const { return m_printing; }

Q_SIGNALS:
    // Emitted once a print started by print() has been handed to the printer.
    void printingDone(bool success);

private:
    void sendToPrinter(const QString &printer, const QByteArray &pdf);
    void finishPrinting(bool success);

    bool m_printing = false;
};

} // namespace webpane
