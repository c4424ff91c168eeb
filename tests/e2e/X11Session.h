#pragma once
// Drives a real X server the way a user would: finds top-level windows by title, moves the pointer,
// clicks and types through the XTEST extension, reads back what a window shows, and closes windows as a
// window manager does. Input calls return once the server has taken the events, so later input and reads
// come after them; what the program does with them is for the caller to wait for.

#include <cstring>
#include <optional>
#include <QByteArray>
#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTest>
#include <X11/extensions/XTest.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

class X11Session {
public:
    X11Session()
        : m_display(XOpenDisplay(nullptr))
    {
        // A window may go away between finding and reading it (a dialog that closes): Xlib's default
        // handler would end the test for that.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (m_display)
            movePointerAside();
    }
    ~X11Session()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // How long anything the program is asked to do may take on a busy machine.
    static constexpr int kTimeoutMs = 20000;

    // The newest mapped window with this title (other than one to leave out), waiting up to timeoutMs.
    std::optional<Window> waitForWindow(const QString& title, std::optional<Window> except = std::nullopt,
                                        int timeoutMs = kTimeoutMs)
    {
        std::optional<Window> found;
        const auto appeared = [&] {
            found = findMapped(DefaultRootWindow(m_display), title.toUtf8(), except);
            return found.has_value();
        };
        return QTest::qWaitFor(appeared, timeoutMs) ? found : std::nullopt;
    }

    // True while the window exists and is mapped.
    bool isShown(Window window)
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
    }

    // The pixels a window shows in an area of its client coordinates; empty when they cannot be read.
    QByteArray pixels(Window window, QRect area)
    {
        XImage* image = XGetImage(m_display, window, area.x(), area.y(), static_cast<unsigned>(area.width()),
                                  static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
        if (!image)
            return {};
        const QByteArray bytes(image->data, qsizetype(image->bytes_per_line) * image->height);
        XDestroyImage(image);
        return bytes;
    }

    // True when something is drawn in an area (text in a list), false when it shows one colour only (an empty
    // stretch of a list) or cannot be read.
    bool showsDrawing(Window window, QRect area)
    {
        XImage* image = XGetImage(m_display, window, area.x(), area.y(), static_cast<unsigned>(area.width()),
                                  static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
        if (!image)
            return false;
        const unsigned long first = XGetPixel(image, 0, 0);
        bool plain = true;
        for (int y = 0; y < area.height() && plain; ++y)
            for (int x = 0; x < area.width() && plain; ++x)
                plain = XGetPixel(image, x, y) == first;
        XDestroyImage(image);
        return !plain;
    }

    QSize size(Window window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, window, &attributes);
        return {attributes.width, attributes.height};
    }

    // A point of a window's client area in screen coordinates.
    QPoint toScreen(Window window, QPoint point)
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), point.x(), point.y(), &x, &y, &child);
        return {x, y};
    }

    // True when no program holds the pointer. While one does (a popup such as a file dialog's completion list,
    // until it has gone), a click goes to it instead of where it is aimed.
    bool pointerIsFree()
    {
        const int grab = XGrabPointer(m_display, DefaultRootWindow(m_display), False, ButtonPressMask, GrabModeAsync,
                                      GrabModeAsync, None, None, CurrentTime);
        if (grab != GrabSuccess)
            return false;
        XUngrabPointer(m_display, CurrentTime);
        XSync(m_display, False);
        return true;
    }

    // Clicks once the pointer is free, then moves the pointer off to the screen's far corner, so that no hover
    // text opens over what the caller reads next; false when the pointer stayed held.
    bool click(QPoint screen)
    {
        if (!QTest::qWaitFor([this] { return pointerIsFree(); }, kTimeoutMs))
            return false;
        XTestFakeMotionEvent(m_display, -1, screen.x(), screen.y(), CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        movePointerAside();
        return true;
    }

    // A click of the right button, which opens a context menu; the pointer stays, as the menu opens there.
    bool rightClick(QPoint screen)
    {
        if (!QTest::qWaitFor([this] { return pointerIsFree(); }, kTimeoutMs))
            return false;
        XTestFakeMotionEvent(m_display, -1, screen.x(), screen.y(), CurrentTime);
        XTestFakeButtonEvent(m_display, 3, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 3, False, CurrentTime);
        XFlush(m_display);
        return true;
    }

    // Clicks, and clicks again every few seconds until `happened` holds; false when it never did. Under load a
    // click can come while the program still counts its window as blocked by a dialog that has just closed,
    // and the program drops it. Only for clicks that a second one cannot undo: one that opens a modal dialog
    // (a repeat goes to the blocked window and is dropped), or one whose effect shows at once.
    template <typename Condition> bool clickUntil(QPoint screen, Condition happened)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kTimeoutMs) {
            if (!click(screen))
                return false;
            if (QTest::qWaitFor(happened, 3000))
                return true;
        }
        return false;
    }

    // Clicks what opens a window with this title until that window shows.
    bool clickForWindow(QPoint screen, const QString& title, std::optional<Window> except = std::nullopt)
    {
        return clickUntil(screen,
                          [&] { return findMapped(DefaultRootWindow(m_display), title.toUtf8(), except).has_value(); });
    }

    // Moves the pointer to the screen's far corner, away from every window.
    void movePointerAside()
    {
        const Screen* screen = DefaultScreenOfDisplay(m_display);
        XTestFakeMotionEvent(m_display, -1, screen->width - 1, screen->height - 1, CurrentTime);
        XSync(m_display, False);
    }

    // Types printable ASCII, with Shift where the keyboard needs it.
    void type(const QString& text)
    {
        for (const QChar c : text)
            pressKeysym(static_cast<KeySym>(c.unicode()));
    }

    void pressKey(const char* keysymName) { pressKeysym(XStringToKeysym(keysymName)); }

    // Presses a key while a modifier is held, e.g. ("Control_L", "s").
    void pressChord(const char* modifierName, const char* keysymName)
    {
        const KeyCode modifier = XKeysymToKeycode(m_display, XStringToKeysym(modifierName));
        XTestFakeKeyEvent(m_display, modifier, True, CurrentTime);
        pressKeysym(XStringToKeysym(keysymName));
        XTestFakeKeyEvent(m_display, modifier, False, CurrentTime);
        XSync(m_display, False);
    }

    void focus(Window window)
    {
        XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
        XSync(m_display, False);
    }

    // Waits for a dialog with this title, types into it, presses Return and waits for it to close; false, with
    // a warning saying which, when none appeared or it stayed open. A file dialog may have opened its
    // completion list meanwhile, which takes a Return for itself; and on a busy machine keys typed before the
    // dialog's text field has the focus are lost. So while the dialog stays open, Return is pressed again,
    // and every other time the whole text is first selected and typed anew.
    bool answerDialog(const QString& title, const QString& typed, std::optional<Window> except = std::nullopt)
    {
        const std::optional<Window> dialog = waitForWindow(title, except);
        if (!dialog) {
            qWarning("no window titled \"%s\" appeared", qPrintable(title));
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        for (int attempt = 0; waited.elapsed() < 2 * kTimeoutMs; ++attempt) {
            focus(*dialog);
            if (attempt == 0) {
                type(typed);
            } else if (attempt % 2 == 0 && !typed.isEmpty()) {
                pressChord("Control_L", "a");
                type(typed);
            }
            pressKey("Return");
            if (QTest::qWaitFor([&] { return !isShown(*dialog); }, 3000))
                return true;
        }
        qWarning("the window titled \"%s\" stayed open", qPrintable(title));
        return false;
    }

    // What a window manager sends when the user closes a window.
    void closeWindow(Window window)
    {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &close);
        XFlush(m_display);
    }

private:
    void pressKeysym(KeySym keysym)
    {
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        if (code == 0)
            return;
        const bool shifted = XkbKeycodeToKeysym(m_display, code, 0, 0) != keysym;
        const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
        if (shifted)
            XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
        XSync(m_display, False);
    }

    std::optional<Window> findMapped(Window parent, const QByteArray& title, std::optional<Window> except)
    {
        char* name = nullptr;
        if (parent != except && XFetchName(m_display, parent, &name) && name) {
            const bool match = title == name;
            XFree(name);
            XWindowAttributes attributes{};
            if (match && XGetWindowAttributes(m_display, parent, &attributes) && attributes.map_state == IsViewable)
                return parent;
        }
        Window root = 0;
        Window parentOut = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, parent, &root, &parentOut, &children, &count))
            return std::nullopt;
        std::optional<Window> found;
        // Newest windows stand last in the stacking order: look there first.
        for (unsigned int i = count; i > 0 && !found; --i)
            found = findMapped(children[i - 1], title, except);
        if (children)
            XFree(children);
        return found;
    }

    Display* m_display;
};
