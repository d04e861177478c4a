// The real blickel program as a process: started on a page or a FIFO, it must end
// soon after its window is closed the way "&Beenden" and the window's
// close button close it. It runs on a virtual X display of its own, and
// the test closes its window as a window manager would.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace {

// A virtual X display for one test, ended with it.
class VirtualDisplay final {
public:
    VirtualDisplay()
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return;
        for (int attempt = 0; attempt < 20 && !m_connection; ++attempt) {
            const int number = 300 + int((::getpid() + attempt * 7) % 600);
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                continue;
            m_name = QStringLiteral(":%1").arg(number);
            m_server.start(server, {m_name, QStringLiteral("-screen"), QStringLiteral("0"),
                                    QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            QElapsedTimer waiting;
            waiting.start();
            while (waiting.elapsed() < 5000 && m_server.state() != QProcess::NotRunning) {
                xcb_connection_t *connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
                if (!xcb_connection_has_error(connection)) {
                    m_connection = connection;
                    break;
                }
                xcb_disconnect(connection);
                QTest::qWait(50);
            }
            if (!m_connection)
                stopServer();
        }
    }
    ~VirtualDisplay()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        stopServer();
    }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    bool isUp() const { return m_connection != nullptr; }
    const QString &name() const { return m_name; }

    // The top-level window with this title, if one is shown.
    std::optional<xcb_window_t> windowTitled(const QByteArray &title) const
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, screen->root), nullptr), &free);
        if (!tree)
            return std::nullopt;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> name(
                xcb_get_property_reply(m_connection,
                                       xcb_get_property(m_connection, 0, children[i], XCB_ATOM_WM_NAME,
                                                        XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                                       nullptr),
                &free);
            if (name && QByteArray(static_cast<const char *>(xcb_get_property_value(name.get())),
                                   xcb_get_property_value_length(name.get()))
                        == title)
                return children[i];
        }
        return std::nullopt;
    }

    // Asks the window to close, as a window manager's close button does.
    void askToClose(xcb_window_t window) const
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char *name) const
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name),
                                  nullptr),
            &free);
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    void stopServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(3000))
            m_server.kill();
        m_server.waitForFinished(3000);
    }

    QProcess m_server;
    QString m_name;
    xcb_connection_t *m_connection = nullptr;
};

} // namespace

class TestBlickelProcess final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void endsSoonAfterClosing_data();
    void endsSoonAfterClosing();
    void asRootSaysWhyItDoesNotStart();
};

void TestBlickelProcess::endsSoonAfterClosing_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("page") << false;
    QTest::newRow("FIFO") << true;
}

void TestBlickelProcess::endsSoonAfterClosing()
{
    QFETCH(bool, fifo);
    VirtualDisplay display;
    if (!display.isUp())
        QSKIP("no virtual X display (Xvfb) could be started here");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString document = dir.filePath(QStringLiteral("rohr.htm"));
    if (fifo) {
        QCOMPARE(::mkfifo(QFile::encodeName(document).constData(), 0600), 0);
    } else {
        QFile page(document);
        QVERIFY(page.open(QIODevice::WriteOnly) && page.write("<p>Seite</p>\n") > 0);
    }

    QProcess blickel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    blickel.setProcessEnvironment(environment);
    blickel.setWorkingDirectory(dir.path());
    blickel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    blickel.start(QStringLiteral(BLICKEL_PROGRAM), {QStringLiteral("rohr.htm")});
    QVERIFY(blickel.waitForStarted());
    const auto cleanUp = qScopeGuard([&blickel] {
        if (blickel.state() != QProcess::NotRunning) {
            blickel.kill();
            blickel.waitForFinished(3000);
        }
    });

    std::optional<xcb_window_t> window;
    QTRY_VERIFY_WITH_TIMEOUT((window = display.windowTitled("Kalkora Browser")).has_value(), 30000);
    QTest::qWait(1500); // the page pane is at the FIFO by now
    QVERIFY(blickel.state() == QProcess::Running);

    QElapsedTimer closing;
    closing.start();
    display.askToClose(*window);
    const bool ended = blickel.waitForFinished(5000);
    QVERIFY2(ended, "blickel still runs 5 s after its window was closed");
    qInfo("ended %lld ms after the window was closed", closing.elapsed());
    QCOMPARE(blickel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(blickel.exitCode(), 0);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("blickel.txt"))).isFile()); // closed, not killed
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(document).constData(), &status), 0);
    QCOMPARE(S_ISFIFO(status.st_mode), fifo); // nothing was written over the FIFO
}

// Started by root with the engine's sandbox on, blickel ends at once and
// says in German why and what to do, instead of the engine's English line.
void TestBlickelProcess::asRootSaysWhyItDoesNotStart()
{
    if (::geteuid() != 0)
        QSKIP("only root is refused");
    QTemporaryDir dir;
    QProcess blickel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    blickel.setProcessEnvironment(environment);
    blickel.setWorkingDirectory(dir.path());
    blickel.start(QStringLiteral(BLICKEL_PROGRAM), {});
    QVERIFY(blickel.waitForFinished(15000));
    QCOMPARE(blickel.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(blickel.readAllStandardError());
    QVERIFY2(said.contains(u"blickel startet nicht als Benutzer root") && said.contains(u"QTWEBENGINE_DISABLE_SANDBOX=1"),
             qPrintable(said));
    QVERIFY(!said.contains(u"Running as root"));
}

QTEST_GUILESS_MAIN(TestBlickelProcess)
#include "tst_blickelprocess.moc"
