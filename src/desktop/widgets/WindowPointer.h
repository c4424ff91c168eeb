#pragma once
// A window's mouse pointer: the default arrow, the hourglass, or the custom hand loaded from "HAND-M.CUR"
// in the data folders (the ordinary arrow when there is none). Both windows keep theirs here.

#include "kernel/DataFolders.h"
#include "kernel/MousePointer.h"

#include <optional>
#include <QCursor>

class QEvent;
class QObject;
class QWidget;

class WindowPointer {
public:
    explicit WindowPointer(QWidget& window);

    // Loads the custom pointer when the file exists; throws PlatformError when it is not a picture.
    void loadCustomPointer(const DataFolders& folders);

    MousePointer pointer() const { return m_pointer; }
    void setPointer(MousePointer pointer);

    // The hover rule of both windows: the mouse over a push button shows the custom pointer, over the
    // window's frame the default; neither replaces a showing hourglass.
    void followHover(const QObject* watched, const QEvent* event, const QObject* frame);

private:
    QWidget& m_window;
    MousePointer m_pointer = MousePointer::Default;
    std::optional<QCursor> m_customCursor;
};
