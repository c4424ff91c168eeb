#pragma once
// What both windows share: the mouse pointer with its hover rule (the custom hand over push buttons, the
// arrow over the window and its frame), controls placed from their table rows, and the button-face
// background of the look the skin asks for.

#include "desktop/ControlRow.h"
#include "desktop/StretchLayout.h"
#include "desktop/widgets/WindowPointer.h"
#include "kernel/DataFolders.h"
#include "kernel/MousePointer.h"

#include <initializer_list>
#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

class QPushButton;

class ProgramWindow : public QWidget, public PointerHost {
    Q_OBJECT
public:
    // PointerHost
    MousePointer mousePointer() const override { return m_windowPointer.pointer(); }
    void setMousePointer(MousePointer pointer) override { m_windowPointer.setPointer(pointer); }

protected:
    // sizeTwips: the window's fixed size; font: the window's own font, in points.
    ProgramWindow(const char* objectName, QSize sizeTwips, double fontPoints, QWidget* parent);

    // The window may be resized and maximised from its design size up; its controls stretch as the columns
    // say (see StretchLayout). Called once the controls are placed.
    void makeStretchable(std::vector<StretchColumn> columns);
    void resizeEvent(QResizeEvent* event) override;

    // Gives a control its row: object name, position, font, hover text; buttons and frames also take part in
    // the hover rule. Buttons, frames, boxes and labels get their caption.
    void place(QWidget& control, const ControlRow& row);
    QPushButton* createButton(const ControlRow& row);
    // The frame over which the pointer turns back to the arrow.
    void setHoverFrame(const QWidget* frame) { m_hoverFrame = frame; }
    void loadCustomPointer(const DataFolders& folders) { m_windowPointer.loadCustomPointer(folders); }
    // Paints the widgets' background in the button face colour.
    void paintButtonFace(std::initializer_list<QWidget*> widgets);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void stretchControls();

    WindowPointer m_windowPointer{*this};
    const QWidget* m_hoverFrame = nullptr;
    QSize m_designTwips;
    std::vector<StretchColumn> m_columns;
    std::vector<std::pair<QPointer<QWidget>, QRect>> m_placed; // the window's own controls and their twips
};
