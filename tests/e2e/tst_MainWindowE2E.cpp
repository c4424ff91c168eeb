// Starts the real program on the X server that xvfb-run provides, finds its window, checks it and closes
// it the way a window manager would (WM_DELETE_WINDOW), then expects the process to end cleanly.

#include <optional>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
std::optional<Window> findWindowNamed(Display* display, Window parent, const char* name)
{
    char* windowName = nullptr;
    if (XFetchName(display, parent, &windowName) && windowName) {
        const bool match = std::strcmp(windowName, name) == 0;
        XFree(windowName);
        if (match)
            return parent;
    }
    Window root = 0;
    Window parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findWindowNamed(display, children[i], name);
    if (children)
        XFree(children);
    return found;
}
} // namespace

class TestMainWindowE2E : public QObject {
    Q_OBJECT
private slots:
    void opensOneWindowAndClosesCleanly()
    {
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run under xvfb-run");
        QTemporaryDir home;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(QUARROW_BINARY), {});
        QVERIFY(program.waitForStarted());

        Display* display = XOpenDisplay(nullptr);
        QVERIFY(display);
        std::optional<Window> window;
        QElapsedTimer waited;
        waited.start();
        while (!window && waited.elapsed() < 20000) {
            QTest::qWait(100);
            window = findWindowNamed(display, DefaultRootWindow(display), "Quarrow");
        }
        QVERIFY2(window, "the program's window did not appear");

        XWindowAttributes attributes{};
        QVERIFY(XGetWindowAttributes(display, *window, &attributes));
        QCOMPARE(attributes.width, 1064);
        QCOMPARE(attributes.height, 544);

        Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = *window;
        close.xclient.message_type = protocols;
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(deleteWindow);
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, *window, False, NoEventMask, &close);
        XFlush(display);
        XCloseDisplay(display);

        QVERIFY2(program.waitForFinished(20000), "the program did not end after its window was closed");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(!QFile::exists(home.filePath(QStringLiteral("config/Dervane/Quarrow.ini"))),
                 "opening and closing the window must write no setting");
    }
};

QTEST_GUILESS_MAIN(TestMainWindowE2E)
#include "tst_MainWindowE2E.moc"
