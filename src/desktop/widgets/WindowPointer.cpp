/*
 * Keeps a window's current pointer kind and applies it as the window's cursor. followHover
 * switches between the custom hand over push buttons and the default over the frame on mouse moves
 * and enters, and never replaces an hourglass.
 */
#include "desktop/widgets/WindowPointer.h"

#include "desktop/widgets/CursorLoader.h"
#include "io/FileExists.h"

#include <QEvent>
#include <QPushButton>
#include <QWidget>

WindowPointer::WindowPointer(QWidget& window)
    : m_window(window)
{
}

void WindowPointer::loadCustomPointer(const DataFolders& folders)
{
    // The old cursor is dropped first, so a missing file or a failed load leaves no custom
    // pointer.
    m_customCursor.reset();
    const QString path = folders.locate(QStringLiteral("HAND-M.CUR"));
    if (fileExists(path))
        m_customCursor = loadCursorFile(path);
}

void WindowPointer::setPointer(MousePointer pointer)
{
    m_pointer = pointer;
    switch (pointer) {
    case MousePointer::Hourglass:
        m_window.setCursor(Qt::WaitCursor);
        break;
    case MousePointer::Custom:
        // Without a loaded hand the arrow is shown, though the kind stays Custom.
        m_window.setCursor(m_customCursor ? *m_customCursor : QCursor(Qt::ArrowCursor));
        break;
    case MousePointer::Default:
        m_window.unsetCursor();
        break;
    }
}

void WindowPointer::followHover(const QObject* watched, const QEvent* event, const QObject* frame)
{
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::Enter)
        return;
    if (m_pointer == MousePointer::Hourglass)
        return;
    if (qobject_cast<const QPushButton*>(watched))
        setPointer(MousePointer::Custom);
    else if (watched == frame)
        setPointer(MousePointer::Default);
}
