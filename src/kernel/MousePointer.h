#pragma once
// The main window's mouse pointer, which doubles as its busy sign: long operations show the hourglass,
// and the removal operations refuse to act while it shows.

enum class MousePointer { Default = 0, Hourglass = 11, Custom = 99 };

class PointerHost {
public:
    PointerHost() = default;
    PointerHost(const PointerHost&) = delete;
    PointerHost& operator=(const PointerHost&) = delete;
    virtual ~PointerHost() = default;

    virtual MousePointer mousePointer() const = 0;
    virtual void setMousePointer(MousePointer pointer) = 0;

    bool isBusy() const { return mousePointer() == MousePointer::Hourglass; }
    // Hovering never replaces a showing hourglass.
    void hover(MousePointer pointer)
    {
        if (!isBusy())
            setMousePointer(pointer);
    }
};

// A pointer that only remembers its value: the command line and tests.
class PlainPointer final : public PointerHost {
public:
    MousePointer mousePointer() const override { return m_pointer; }
    void setMousePointer(MousePointer pointer) override { m_pointer = pointer; }

private:
    MousePointer m_pointer = MousePointer::Default;
};
