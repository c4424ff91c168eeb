#include "app/widgets/KeyboardAccess.h"

#include <algorithm>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace {
struct ShortcutKey {
    QKeyCombination keys;
    const char* button; // object name
};

const ShortcutKey kShortcuts[] = {
    {QKeyCombination(Qt::Key_F5), "PushButton8"},               // Start Extracting
    {QKeyCombination(Qt::CTRL, Qt::Key_Return), "PushButton8"}, //
    {QKeyCombination(Qt::CTRL, Qt::Key_Enter), "PushButton8"},  // the keypad's Enter
    {QKeyCombination(Qt::CTRL, Qt::Key_O), "PushButton1"},      // Add Files
    {QKeyCombination(Qt::CTRL, Qt::Key_S), "PushButton6"},      // Save Results As Text File
};

// The first letter of the given word of a caption becomes the control's mnemonic (Alt+letter), so the
// caption reads as before with one letter underlined. Each letter is used once in the window; captions
// that two buttons share ("Clear List", "Help") get none, since Alt would only move between them.
struct Mnemonic {
    const char* control; // object name
    const char16_t* word;
};

const Mnemonic kMnemonics[] = {
    {"PushButton8", u"Start"},  // Start Extracting
    {"PushButton1", u"Add"},    // Add Files
    {"PushButton5", u"Folder"}, // Add All Files In Folder
    {"PushButton21", u"List"},  // Load List Of Files From Text File
    {"PushButton2", u"Item"},   // Add Regex Item
    {"PushButton13", u"Regex"}, // Regex Library
    {"PushButton6", u"Text"},   // Save Results As Text File
    {"PushButton12", u"Excel"}, // Save Results As Excel File
    {"PushButton18", u"Copy"},  // Copy Results To Clipboard
    {"Check14", u"next"},       // Show source filename next to extracted text
    {"Check1", u"duplicate"},   // the duplicate-results option
};

struct ListDescription {
    const char* list; // object name
    const char16_t* name;
    const char16_t* description; // followed by the list's hover text
};

const ListDescription kLists[] = {
    {"ListView1", u"Files", u"The files to extract from."},
    {"ListView3", u"Regex queries", u"The regular expressions run over every file."},
    {"ListView2", u"Results", u"The text of every match."},
};

template <class T> T* control(QWidget& window, const char* name)
{
    auto* found = window.findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(found);
    return found;
}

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

void addMainWindowKeys(QWidget& window)
{
    for (const ShortcutKey& shortcut : kShortcuts) {
        auto* button = control<QAbstractButton>(window, shortcut.button);
        auto* key = new QShortcut(QKeySequence(shortcut.keys), &window);
        QObject::connect(key, &QShortcut::activated, button, &QAbstractButton::click);
    }
    for (const Mnemonic& mnemonic : kMnemonics)
        addMnemonic(*control<QAbstractButton>(window, mnemonic.control), mnemonic.word);
    for (const ListDescription& list : kLists) {
        auto* view = control<QAbstractItemView>(window, list.list);
        view->setAccessibleName(QString::fromUtf16(list.name));
        view->setAccessibleDescription(QString::fromUtf16(list.description) + QLatin1Char(' ') + view->toolTip());
    }
}
