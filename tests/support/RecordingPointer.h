#pragma once
// A pointer host that keeps every pointer it is set to, in order.

#include "kernel/MousePointer.h"

#include <QList>

class RecordingPointer final : public PointerHost {
public:
    MousePointer mousePointer() const override { return m_pointer; }
    void setMousePointer(MousePointer pointer) override
    {
        m_pointer = pointer;
        changes << pointer;
    }

    QList<MousePointer> changes;

private:
    MousePointer m_pointer = MousePointer::Default;
};

// The changes of an operation that shows the hourglass while it works.
inline const QList<MousePointer> kBusyThenDefault{MousePointer::Hourglass, MousePointer::Default};
