/*
 * Base for the program's windows. place gives each control its name, pixel geometry, font, tooltip
 * and caption from its row, and records the window's direct children with their twips. Once
 * makeStretchable stores columns, every resize recomputes those children through stretchedRect.
 * Buttons and frames send their events to eventFilter, which drives the WindowPointer hover rule.
 */
#include "desktop/widgets/ProgramWindow.h"

#include "desktop/widgets/WindowLayout.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

ProgramWindow::ProgramWindow(const char* objectName, QSize sizeTwips, double fontPoints, QWidget* parent)
    : QWidget(parent)
    , m_designTwips(sizeTwips)
{
    setObjectName(QString::fromLatin1(objectName));
    setFont(arialBold(fontPoints));
    // Twips are floored to whole pixels; for example, 4820 twips gives 321. The size stays fixed
    // until makeStretchable lifts it.
    setFixedSize(twips(sizeTwips.width()), twips(sizeTwips.height()));
    setMouseTracking(true);
}

void ProgramWindow::place(QWidget& control, const ControlRow& row)
{
    control.setObjectName(QString::fromLatin1(row.objectName));
    const QRect at = row.twips;
    control.setGeometry(twips(at.x()), twips(at.y()), twips(at.width()), twips(at.height()));
    // Only direct children are recorded for stretching, because their geometry is relative to this
    // window; controls inside a frame keep their first placement.
    if (control.parentWidget() == this)
        m_placed.emplace_back(&control, at);
    if (row.fontPoints > 0)
        control.setFont(arialBold(row.fontPoints));
    const QString hover = QString::fromUtf16(row.hoverText);
    if (!hover.isEmpty())
        control.setToolTip(hover);
    const QString caption = QString::fromUtf16(row.caption);
    // Buttons and frames report their mouse moves and enters to eventFilter for the hover rule;
    // the other kinds take no part.
    switch (row.kind) {
    case ControlKind::Button:
    case ControlKind::Frame:
        control.setMouseTracking(true);
        control.installEventFilter(this);
        break;
    case ControlKind::CheckBox:
    case ControlKind::List:
    case ControlKind::ProgressBar:
    case ControlKind::Label:
        break;
    }
    // Each widget type takes the caption through its own setter; any other widget leaves it
    // unused.
    if (auto* button = qobject_cast<QAbstractButton*>(&control))
        button->setText(caption);
    else if (auto* frame = qobject_cast<QGroupBox*>(&control))
        frame->setTitle(caption);
    else if (auto* label = qobject_cast<QLabel*>(&control))
        label->setText(caption);
}

void ProgramWindow::makeStretchable(std::vector<StretchColumn> columns)
{
    m_columns = std::move(columns);
    // The current fixed size becomes the minimum and the maximum is lifted, so the window can only
    // grow from its design size.
    const QSize design = size();
    setMinimumSize(design);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(design);
}

void ProgramWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A window never made stretchable keeps its controls where place put them.
    if (!m_columns.empty())
        stretchControls();
}

void ProgramWindow::stretchControls()
{
    // QPointer becomes null when a control is deleted, so controls destroyed since placement are
    // skipped.
    for (const auto& [control, at] : m_placed)
        if (control)
            control->setGeometry(stretchedRect(at, m_designTwips, size(), m_columns));
}

QPushButton* ProgramWindow::createButton(const ControlRow& row)
{
    auto* button = new QPushButton(this);
    place(*button, row);
    return button;
}

void ProgramWindow::paintButtonFace(std::initializer_list<QWidget*> widgets)
{
    // The widgets take this window's button colour in their Window role; autoFillBackground makes
    // them actually paint it.
    const QColor buttonFace = palette().color(QPalette::Button);
    for (QWidget* widget : widgets) {
        QPalette face = widget->palette();
        face.setColor(QPalette::Window, buttonFace);
        widget->setPalette(face);
        widget->setAutoFillBackground(true);
    }
}

bool ProgramWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The hover rule sees every filtered event, but the event is always passed on to normal
    // handling.
    m_windowPointer.followHover(watched, event, m_hoverFrame);
    return QWidget::eventFilter(watched, event);
}

void ProgramWindow::mouseMoveEvent(QMouseEvent* event)
{
    hover(MousePointer::Default);
    QWidget::mouseMoveEvent(event);
}
