#pragma once
// Drives a real X server the way a user would: finds top-level windows by title, moves the pointer,
// clicks and types through the XTEST extension, and closes windows as a window manager does.

#include <cstring>
#include <optional>
#include <QElapsedTimer>
#include <QPoint>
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
    }
    ~X11Session()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // The newest mapped window with this title (other than one to leave out), waiting up to timeoutMs.
    std::optional<Window> waitForWindow(const QString& title, std::optional<Window> except = std::nullopt,
                                        int timeoutMs = 20000)
    {
        QElapsedTimer waited;
        waited.start();
        do {
            if (auto found = findMapped(DefaultRootWindow(m_display), title.toUtf8(), except))
                return found;
            QTest::qWait(50);
        } while (waited.elapsed() < timeoutMs);
        return std::nullopt;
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

    void click(QPoint screen)
    {
        XTestFakeMotionEvent(m_display, -1, screen.x(), screen.y(), CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
        QTest::qWait(150);
    }

    // Types printable ASCII, with Shift where the keyboard needs it.
    void type(const QString& text)
    {
        for (const QChar c : text)
            pressKeysym(static_cast<KeySym>(c.unicode()));
        QTest::qWait(100);
    }

    void pressKey(const char* keysymName)
    {
        pressKeysym(XStringToKeysym(keysymName));
        QTest::qWait(150);
    }

    // Presses a key while a modifier is held, e.g. ("Control_L", "s").
    void pressChord(const char* modifierName, const char* keysymName)
    {
        const KeyCode modifier = XKeysymToKeycode(m_display, XStringToKeysym(modifierName));
        XTestFakeKeyEvent(m_display, modifier, True, CurrentTime);
        pressKeysym(XStringToKeysym(keysymName));
        XTestFakeKeyEvent(m_display, modifier, False, CurrentTime);
        XFlush(m_display);
        QTest::qWait(150);
    }

    void focus(Window window)
    {
        XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
        XFlush(m_display);
        QTest::qWait(100);
    }

    // Waits for a dialog with this title, types into it and presses Return; false when none appeared.
    bool answerDialog(const QString& title, const QString& typed, std::optional<Window> except = std::nullopt)
    {
        const std::optional<Window> dialog = waitForWindow(title, except);
        if (!dialog)
            return false;
        focus(*dialog);
        type(typed);
        pressKey("Return");
        return true;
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
        XFlush(m_display);
        QTest::qWait(10);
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
