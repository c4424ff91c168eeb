#include "app/widgets/KeyboardAccess.h"

#include "app/MainWindowControls.h"
#include "app/widgets/MainWindow.h"

#include <algorithm>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace {
struct ShortcutKey {
    QKeyCombination keys;
    MainControl button;
};

const ShortcutKey kShortcuts[] = {
    {QKeyCombination(Qt::Key_F5), MainControl::StartExtracting},
    {QKeyCombination(Qt::CTRL, Qt::Key_Return), MainControl::StartExtracting},
    {QKeyCombination(Qt::CTRL, Qt::Key_Enter), MainControl::StartExtracting}, // the keypad's Enter
    {QKeyCombination(Qt::CTRL, Qt::Key_O), MainControl::AddFiles},
    {QKeyCombination(Qt::CTRL, Qt::Key_S), MainControl::SaveResults},
};

// Inserts "&" before the word, where the word starts a word of the caption.
void addMnemonic(QAbstractButton& button, QStringView word)
{
    QString caption = button.text();
    for (qsizetype at = caption.indexOf(word); at >= 0; at = caption.indexOf(word, at + 1)) {
        if (at == 0 || !caption[at - 1].isLetterOrNumber()) {
            caption.insert(at, QLatin1Char('&'));
            button.setText(caption);
            return;
        }
    }
}

// Widgets that take the focus with Tab, leaving out the parts of a control (a list's header or viewport).
bool isTabStop(const QWidget& widget, const QWidget& window)
{
    if (!(widget.focusPolicy() & Qt::TabFocus))
        return false;
    for (const QWidget* parent = widget.parentWidget(); parent && parent != &window; parent = parent->parentWidget())
        if (parent->focusPolicy() & Qt::TabFocus)
            return false;
    return true;
}
} // namespace

void setTabOrderByLayout(QWidget& window)
{
    QList<QWidget*> stops;
    for (QWidget* child : window.findChildren<QWidget*>())
        if (isTabStop(*child, window))
            stops << child;
    const int middle = window.width() / 2;
    const auto place = [&window, middle](const QWidget* widget) {
        const QPoint at = widget->mapTo(&window, QPoint(0, 0));
        return std::tuple(at.x() >= middle, at.y(), at.x());
    };
    std::stable_sort(stops.begin(), stops.end(),
                     [&place](const QWidget* a, const QWidget* b) { return place(a) < place(b); });
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void addMainWindowKeys(MainWindow& window)
{
    for (const ShortcutKey& shortcut : kShortcuts) {
        auto* key = new QShortcut(QKeySequence(shortcut.keys), &window);
        QObject::connect(key, &QShortcut::activated, window.button(shortcut.button), &QAbstractButton::click);
    }
    // The first letter of the given word of a caption becomes the control's mnemonic (Alt+letter), so the
    // caption reads as before with one letter underlined; each letter is used once in the window.
    for (const ControlRow& row : mainWindowControls()) {
        const auto id = static_cast<MainControl>(&row - mainWindowControls().data());
        const QStringView word(row.mnemonicWord);
        if (!word.isEmpty())
            addMnemonic(*qobject_cast<QAbstractButton*>(window.control(id)), word);
        if (row.kind == ControlKind::List) {
            QWidget* view = window.control(id);
            view->setAccessibleName(QString::fromUtf16(row.caption));
            view->setAccessibleDescription(QString::fromUtf16(row.description) + QLatin1Char(' ') + view->toolTip());
        }
    }
}
