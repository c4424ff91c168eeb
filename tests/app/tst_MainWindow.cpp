// The main window: its controls as laid out, the start-up sequence, the option boxes' settings, the skin,
// the pointer file and the pointer rules.

#include "app/MainWindowControls.h"
#include "app/widgets/MainWindow.h"
#include "lists/IndexedRowList.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

#include "lists/widgets/IndexedRowListView.h"
#include <map>
#include <memory>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Converts twips to pixels at 15 twips per pixel, with integer division. For example,
// twipRect(8040, 900, 7800, 405) gives QRect(536, 60, 520, 27), and any remainder is dropped.
QRect twipRect(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// A 2x2 cursor file (type 2) with its hot spot at (1, 1): a directory entry and a 32-bit bitmap with its mask.
QByteArray tinyCursorFile()
{
    // The image part is built first, so its byte count is known when the directory entry is
    // written.
    QByteArray bmp;
    // Each value is appended least significant byte first, in little-endian order.
    auto put32 = [&bmp](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&bmp](quint16 v) {
        bmp.append(static_cast<char>(v & 0xFF));
        bmp.append(static_cast<char>(v >> 8));
    };
    put32(40);
    put32(2);
    put32(4); // height counts image and mask
    put16(1);
    put16(32);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    // There are four 32-bit pixels, one for each cell of the 2x2 image.
    for (int i = 0; i < 4; ++i)
        put32(0xFF0000FF);
    for (int i = 0; i < 2; ++i)
        put32(0); // AND mask rows, padded to 4 bytes
    QByteArray file;
    auto f16 = [&file](quint16 v) {
        file.append(static_cast<char>(v & 0xFF));
        file.append(static_cast<char>(v >> 8));
    };
    auto f32 = [&file](quint32 v) {
        for (int i = 0; i < 4; ++i)
            file.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    f16(0);
    f16(2);
    f16(1);
    file.append(static_cast<char>(2));
    file.append(static_cast<char>(2));
    file.append(static_cast<char>(0));
    file.append(static_cast<char>(0));
    f16(1); // hot spot x
    f16(1); // hot spot y
    // This is the image size taken from the bytes just built.
    f32(static_cast<quint32>(bmp.size()));
    // 22 equals the bytes written before the image: three 16-bit fields (6), four single bytes
    // (4), two 16-bit hot-spot fields (4) and these two 32-bit fields (8). So the image starts
    // right where the header ends.
    f32(22);
    return file + bmp;
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private:
    // A fresh folder, fakes and window are made for each test. The folder is the fakes' data
    // folder, so files a test writes there are what the window finds at start-up.
    std::unique_ptr<QTemporaryDir> m_appFolder;
    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<MainWindow> m_window;

    // Replaces any earlier window, then runs the start-up sequence. Tests that call it twice with
    // the same fakes see a second start that reads whatever the first one stored.
    MainWindow& openWindow()
    {
        m_window = std::make_unique<MainWindow>(m_fakes->services());
        m_window->startUp();
        return *m_window;
    }
    // Looks a child up by object name and returns null when there is none, which the tests check
    // before use.
    template <class T> T* child(const char* name) const { return m_window->findChild<T*>(QString::fromLatin1(name)); }

private slots:
    // The folder must exist before the fakes are pointed at its path.
    void init()
    {
        m_appFolder = std::make_unique<QTemporaryDir>();
        m_fakes = std::make_unique<FakeServices>();
        m_fakes->dataFolders = m_appFolder->path();
    }
    // The window is destroyed before the next test's init replaces the fakes it was built from.
    void cleanup() { m_window.reset(); }

    // Escape in the window stops a run at once: the rows found so far stay and the heading says "Results".
    void escapeStopsARun()
    {
        // Each file holds one word matching [a-z]+: "cat" in one.txt and "dog" in two.txt.
        QTemporaryDir dir;
        for (const char* name : {"one.txt", "two.txt"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(name[0] == 'o' ? "cat" : "dog");
        }
        openWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_window->fileList().appendMany(
            {dir.filePath(QStringLiteral("one.txt")), dir.filePath(QStringLiteral("two.txt"))});
        m_window->queryList().append(QStringLiteral("[a-z]+"));
        int presses = 0;
        // The hook presses Escape once, at the first yield after a result has appeared. The
        // counter keeps later yields from pressing again.
        m_fakes->onYield = [&] {
            if (presses > 0 || m_window->resultsList().count() == 0)
                return;
            ++presses;
            QTest::keyClick(m_window.get(), Qt::Key_Escape);
        };
        // The checks right after the click show the run has ended by the time the click returns.
        m_window->button(MainControl::StartExtracting)->click();
        QCOMPARE(presses, 1);
        // Only "cat" is present, so the run stopped before two.txt produced "dog".
        QCOMPARE(m_window->resultsList().count(), 1);
        QCOMPARE(m_window->resultsList().text(0), QStringLiteral("cat"));
        QCOMPARE(m_window->resultsList().heading(0), QStringLiteral("Results"));
        QCOMPARE(m_window->mousePointer(), MousePointer::Default);
        // The hook captures the local counter by reference, so it is cleared before the counter
        // goes out of scope.
        m_fakes->onYield = nullptr;
    }

    // The window is built from its control table: every row is one control, found by its typed name and by
    // its object name, where the row puts it, with its caption and font.
    void controlsStandWhereTheTablePutsThem()
    {
        openWindow();
        // Each control's id is its row's index in the table, found by pointer difference. So the
        // table order must match the MainControl numbering and have exactly kMainControlCount
        // rows.
        QCOMPARE(mainWindowControls().size(), size_t(kMainControlCount));
        for (const ControlRow& row : mainWindowControls()) {
            const auto id = static_cast<MainControl>(&row - mainWindowControls().data());
            const QString name = QString::fromLatin1(row.objectName);
            QWidget* control = m_window->control(id);
            QVERIFY2(control, row.objectName);
            // Exactly one widget carries each object name, and it is the one the typed lookup
            // returns.
            QCOMPARE(m_window->findChildren<QWidget*>(name), QList<QWidget*>{control});
            const QRect at = row.twips;
            QCOMPARE(control->geometry(), twipRect(at.x(), at.y(), at.width(), at.height()));
            if (row.kind != ControlKind::Button)
                continue;
            auto* button = m_window->button(id);
            QVERIFY(button);
            // The '&' mnemonic markers are removed before comparing with the table caption.
            QCOMPARE(button->text().remove(QLatin1Char('&')), QString::fromUtf16(row.caption));
            QCOMPARE(button->font().family(), QStringLiteral("Arial"));
            // Arial or its metric twin must be what is drawn, or every caption would overflow its button.
            QVERIFY2(QStringList({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")})
                         .contains(QFontInfo(button->font()).family()),
                     qPrintable(QFontInfo(button->font()).family()));
            QCOMPARE(button->font().pointSizeF(), 11.25);
            QVERIFY(button->font().bold());
        }
        // Where users know the buttons to be.
        QCOMPARE(m_window->button(MainControl::StartExtracting)->objectName(), QStringLiteral("PushButton8"));
        // This is (536, 60, 520, 27) in pixels.
        QCOMPARE(m_window->button(MainControl::StartExtracting)->geometry(), twipRect(8040, 900, 7800, 405));
        QCOMPARE(m_window->button(MainControl::RegexHelp)->geometry(), twipRect(2160, 7125, 1800, 405));
        QCOMPARE(m_window->button(MainControl::ClearRegexItems)->text(), QStringLiteral("Clear All Items"));
    }

    void windowListsFrameAndProgressBar()
    {
        openWindow();
        // 1064 by 544 is the design size the layout checks below start from.
        QCOMPARE(m_window->size(), QSize(1064, 544));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Quarrow"));
        QVERIFY(!m_window->windowIcon().isNull());
        QCOMPARE(m_window->font().family(), QStringLiteral("Arial"));
        QCOMPARE(m_window->font().pointSizeF(), 9.0);
        QVERIFY(m_window->font().bold());
        // This counts every QPushButton in the window, including any inside a group box.
        QCOMPARE(m_window->findChildren<QPushButton*>().size(), 22);

        const QString hoverB = QStringLiteral(
            "Double-click item to remove it. Move | line to right and out of window to reveal full names.");
        struct ListCase {
            const char* name;
            QRect geometry;
            QString heading;
            int widthPixels;
            QString hover;
        };
        const ListCase lists[] = {
            {"ListView1", twipRect(120, 120, 7800, 1935), QStringLiteral("File(s)"), 6700 / 15,
             QStringLiteral("Drag and drop files here. ") + hoverB},
            {"ListView2", twipRect(8040, 1920, 7800, 4605), QStringLiteral("Results"), 7300 / 15, hoverB},
            {"ListView3", twipRect(120, 4470, 7800, 2055), QStringLiteral("Regex Queries To Execute"), 7300 / 15,
             hoverB},
        };
        for (const ListCase& expected : lists) {
            auto* view = child<IndexedRowListView>(expected.name);
            QVERIFY2(view, expected.name);
            QCOMPARE(view->geometry(), expected.geometry);
            QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), expected.heading);
            QCOMPARE(view->header()->sectionSize(0), expected.widthPixels);
            QCOMPARE(view->toolTip(), expected.hover);
            // A screen reader names the list and reads what it is for and what the mouse does there.
            QVERIFY(!view->accessibleName().isEmpty());
            // The description may start with more text, but it must end with the tooltip.
            QVERIFY(view->accessibleDescription().endsWith(expected.hover));
            QCOMPARE(view->font().pointSizeF(), 9.0);
            QVERIFY(view->font().bold());
        }

        auto* frame = child<QGroupBox>("Frame2");
        QVERIFY(frame);
        QCOMPARE(frame->title(), QStringLiteral("Extraction Options"));
        QCOMPARE(frame->geometry(), twipRect(8040, 30, 7800, 750));
        auto* check1 = child<QCheckBox>("Check1");
        auto* check14 = child<QCheckBox>("Check14");
        // The check boxes sit inside the frame, so their geometry below is relative to the frame,
        // not the window.
        QCOMPARE(check1->parentWidget(), frame);
        QCOMPARE(check1->text().remove(QLatin1Char('&')), QStringLiteral("Keep duplicate results"));
        // This is (328, 20, 169, 17) in pixels.
        QCOMPARE(check1->geometry(), twipRect(4920, 300, 2535, 255));
        QCOMPARE(check14->text().remove(QLatin1Char('&')),
                 QStringLiteral("Show source filename next to extracted text"));
        QCOMPARE(check14->geometry(), twipRect(240, 300, 4335, 255));

        auto* progress = child<QProgressBar>("ProgressBar1");
        QCOMPARE(progress->geometry(), twipRect(8040, 1420, 7800, 405));
        QCOMPARE(progress->value(), 0);
        // The bar shows a fixed label rather than a percentage while its value is 0.
        QCOMPARE(progress->text(), QStringLiteral("Progress Bar"));
    }

    // The window opens at its design size and may grow or be maximised: the lists take the extra room, the
    // buttons keep their height, and no two controls meet.
    void theListsGrowWithTheWindow()
    {
        openWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCOMPARE(m_window->size(), QSize(1064, 544));
        // The minimum equals the design size, so the window can grow but never shrink below it.
        QCOMPARE(m_window->minimumSize(), QSize(1064, 544));
        const auto lists = {MainControl::FileList, MainControl::ResultsList, MainControl::QueryList};
        std::map<MainControl, QSize> designSizes;
        for (MainControl list : lists)
            designSizes[list] = m_window->control(list)->size();
        // Only controls placed directly on the window are checked for overlap, because controls
        // inside the frame use frame coordinates. Each one is compared with every control placed
        // before it.
        const auto checkLayout = [&](const char* when) {
            QList<QWidget*> placed;
            for (const ControlRow& row : mainWindowControls()) {
                QWidget* control = m_window->control(static_cast<MainControl>(&row - mainWindowControls().data()));
                if (control->parentWidget() != m_window.get())
                    continue;
                QVERIFY2(m_window->rect().contains(control->geometry()), row.objectName);
                for (QWidget* other : placed)
                    QVERIFY2(!other->geometry().intersects(control->geometry()),
                             qPrintable(QStringLiteral("%1: %2 meets %3")
                                            .arg(QLatin1String(when), other->objectName(), control->objectName())));
                placed << control;
                if (row.kind == ControlKind::Button)
                    QCOMPARE(control->height(), row.twips.height() / 15);
            }
            for (MainControl list : lists) {
                QVERIFY2(m_window->control(list)->width() > designSizes[list].width(), when);
                QVERIFY2(m_window->control(list)->height() > designSizes[list].height(), when);
            }
        };
        // This adds 900 - 544 = 356 pixels of height and 1500 - 1064 = 436 of width.
        m_window->resize(1500, 900);
        // The resize may reach the window later than the call returns, so this polls until the
        // size arrives.
        QTRY_COMPARE(m_window->size(), QSize(1500, 900));
        checkLayout("resized");
        // The results list takes all the right column's extra height, the two lists on the left half each.
        QCOMPARE(m_window->control(MainControl::ResultsList)->height(),
                 designSizes[MainControl::ResultsList].height() + 356);
        // The file list gets 178 pixels, half of the 356, and the query list below it shares the
        // rest.
        QCOMPARE(m_window->control(MainControl::FileList)->height(), designSizes[MainControl::FileList].height() + 178);
        m_window->showMaximized();
        QTRY_VERIFY(m_window->isMaximized());
        // On a screen no larger than the design size, maximising does not grow the window, so the
        // layout is checked only when it did grow.
        if (m_window->width() > 1064 && m_window->height() > 544)
            checkLayout("maximised");
        m_window->showNormal();
        m_window->resize(1064, 544);
        // Going back to the design size must restore the design sizes exactly, not just something
        // close.
        QTRY_COMPARE(m_window->control(MainControl::ResultsList)->size(), designSizes[MainControl::ResultsList]);
    }

    // The query list shows each query's template after it; the query itself, and what a save writes, stay.
    void theQueryListShowsTemplates()
    {
        openWindow();
        IndexedRowList& queries = m_window->queryList();
        // The second argument gives the row its template, which the view shows after the query,
        // joined by a right arrow (U+2192).
        queries.append(QStringLiteral("Order: (\\d+)"), {QStringLiteral("$1")});
        queries.append(QStringLiteral("Grade: [A-F]"));
        auto* view = child<IndexedRowListView>("ListView3");
        const auto shown = [view](int row) { return view->model()->index(row, 0).data().toString(); };
        QCOMPARE(shown(0), QStringLiteral("Order: (\\d+) \u2192 $1"));
        QCOMPARE(shown(1), QStringLiteral("Grade: [A-F]"));
        // The stored text is the query alone, without the arrow or the template.
        QCOMPARE(queries.text(0), QStringLiteral("Order: (\\d+)"));
        QSignalSpy changed(view->model(), &QAbstractItemModel::dataChanged);
        // Giving a row a template later emits exactly one dataChanged, so the view redraws that
        // row with the arrow.
        queries.setSubItems(1, {QStringLiteral("grade")});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(shown(1), QStringLiteral("Grade: [A-F] \u2192 grade"));
    }

    // Tab walks the left half from top to bottom, then the right half, and leaves a list at once.
    void tabFollowsTheLayout()
    {
        openWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // These are rows a Tab must not walk through.
        m_window->fileList().append(QStringLiteral("a.txt")); // rows a Tab must not walk through
        m_window->fileList().append(QStringLiteral("b.txt"));
        const QStringList expected{
            QStringLiteral("ListView1"),    QStringLiteral("ReadInside"),   QStringLiteral("PushButton1"),
            QStringLiteral("PushButton5"),  QStringLiteral("PushButton21"), QStringLiteral("PushButton14"),
            QStringLiteral("PushButton3"),  QStringLiteral("PushButton11"), QStringLiteral("PushButton22"),
            QStringLiteral("PushButton23"), QStringLiteral("ListView3"),    QStringLiteral("PushButton2"),
            QStringLiteral("PushButton4"),  QStringLiteral("PushButton7"),  QStringLiteral("PushButton15"),
            QStringLiteral("PushButton13"), QStringLiteral("PushButton10"), QStringLiteral("PushButton16"),
            QStringLiteral("Check14"),      QStringLiteral("Check1"),       QStringLiteral("PushButton8"),
            QStringLiteral("ListView2"),    QStringLiteral("PushButton6"),  QStringLiteral("PushButton12"),
            QStringLiteral("PushButton18"), QStringLiteral("PushButton9"),  QStringLiteral("PushButton19"),
            QStringLiteral("PushButton20"),
        };
        child<QWidget>("ListView1")->setFocus();
        QStringList visited;
        // The loop runs one more time than there are names, so the last focus seen shows Tab
        // wrapping back to the start.
        for (qsizetype i = 0; i <= expected.size(); ++i) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            visited << focused->objectName();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(visited.mid(0, expected.size()), expected);
        QCOMPARE(visited.last(), expected.first()); // and round again
    }

    // Each shortcut key and mnemonic clicks its control, also while a list has the focus.
    void keysClickTheirControls_data()
    {
        // Key and modifiers are stored as int and cast back when the test runs.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("control");
        const auto row = [](const char* name, Qt::Key key, Qt::KeyboardModifiers modifiers, const char* control) {
            QTest::newRow(name) << int(key) << int(modifiers) << QString::fromLatin1(control);
        };
        row("F5 starts", Qt::Key_F5, Qt::NoModifier, "PushButton8");
        row("Ctrl+Return starts", Qt::Key_Return, Qt::ControlModifier, "PushButton8");
        row("Ctrl+Enter on the keypad starts", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "PushButton8");
        row("Ctrl+O adds files", Qt::Key_O, Qt::ControlModifier, "PushButton1");
        row("Ctrl+S saves the results as text", Qt::Key_S, Qt::ControlModifier, "PushButton6");
        row("Alt+S starts", Qt::Key_S, Qt::AltModifier, "PushButton8");
        row("Alt+F adds a folder", Qt::Key_F, Qt::AltModifier, "PushButton5");
        row("Alt+E saves a workbook", Qt::Key_E, Qt::AltModifier, "PushButton12");
        row("Alt+D toggles the duplicates option", Qt::Key_D, Qt::AltModifier, "Check1");
    }
    void keysClickTheirControls()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, control);
        openWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto* target = m_window->findChild<QAbstractButton*>(control);
        QVERIFY(target);
        QSignalSpy clicked(target, &QAbstractButton::clicked);
        // Focus is put in a list first, to show that the shortcut still reaches its control while
        // a list has the focus.
        child<QWidget>("ListView3")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A mnemonic shows the button going down and clicks a moment later.
        QTRY_COMPARE(clicked.count(), 1);
    }

    // A letter that two controls share would only move the focus between them.
    void mnemonicsAreUnique()
    {
        openWindow();
        QMap<QChar, QString> owners;
        for (const QAbstractButton* button : m_window->findChildren<QAbstractButton*>()) {
            // Only the first '&' in each caption is looked at, and captions without one are
            // skipped.
            const qsizetype at = button->text().indexOf(QLatin1Char('&'));
            if (at < 0)
                continue;
            // The letter is lowered so that "&S" and "&s" count as the same mnemonic.
            const QChar letter = button->text().at(at + 1).toLower();
            QVERIFY2(!owners.contains(letter), qPrintable(owners.value(letter) + QStringLiteral(" and ") +
                                                          button->objectName() + QStringLiteral(" share ") + letter));
            owners.insert(letter, button->objectName());
        }
        // At least ten controls must carry a mnemonic.
        QVERIFY(owners.size() >= 10);
    }

    void firstStartGivesDefaultsAndWritesNothing()
    {
        openWindow();
        QVERIFY(!child<QCheckBox>("Check1")->isChecked());
        QVERIFY(!child<QCheckBox>("Check14")->isChecked());
        // Archives and documents are read inside unless the user says otherwise.
        QVERIFY(child<QCheckBox>("ReadInside")->isChecked());
        QCOMPARE(m_window->queryList().count(), 0);
        // Only the sample list is built at first start; no Samples folder here gives the empty list.
        QCOMPARE(m_fakes->settings.writes, QStringList{QStringLiteral("Snapshot=")});
        QVERIFY(m_fakes->dialogs.messages.isEmpty());
        // No skin file was written, so no style sheet is set.
        QVERIFY(m_window->styleSheet().isEmpty());
        QCOMPARE(m_window->mousePointer(), MousePointer::Default);
    }

    void storedCheckOneComesUpCheckedAndStaysOne()
    {
        m_fakes->settings.values[QStringLiteral("Check1")] = QStringLiteral("1");
        openWindow();
        QVERIFY(child<QCheckBox>("Check1")->isChecked());
        QVERIFY(!child<QCheckBox>("Check14")->isChecked());
        // A valid stored value is left as it is.
        QCOMPARE(m_fakes->settings.values.value(QStringLiteral("Check1")), QStringLiteral("1"));
    }

    // A damaged box setting is told once: the default takes its place, so the next start is quiet.
    void damagedBoxSettingIsToldOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("told");
        // An empty value and a non-number both give "Type mismatch". A number other than 0 or 1,
        // such as 7, gives "Invalid property value".
        QTest::newRow("Check14 empty") << QStringLiteral("Check14") << QString() << QStringLiteral("Type mismatch");
        QTest::newRow("Check1 not a number")
            << QStringLiteral("Check1") << QStringLiteral("banana") << QStringLiteral("Type mismatch");
        QTest::newRow("Check1 out of range")
            << QStringLiteral("Check1") << QStringLiteral("7") << QStringLiteral("Invalid property value");
    }
    void damagedBoxSettingIsToldOnce()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QString, told);
        m_fakes->settings.values[name] = stored;
        openWindow();
        QCOMPARE(m_fakes->errors.reports.size(), 1);
        QCOMPARE(m_fakes->errors.reports[0].description, told);
        // The default "0" is written back in place of the damaged value, which is why the second
        // start below stays quiet.
        QCOMPARE(m_fakes->settings.values.value(name), QStringLiteral("0"));
        QVERIFY(!child<QCheckBox>(qPrintable(name))->isChecked());
        // The window is destroyed and the reports are emptied before reopening with the same
        // fakes, so the second start reads the repaired setting.
        m_window.reset();
        m_fakes->errors.reports.clear();
        openWindow();
        QVERIFY(m_fakes->errors.reports.isEmpty());
    }

    void changingABoxStoresItAtOnce()
    {
        m_fakes->settings.values[QStringLiteral("Check14")] = QStringLiteral("1");
        openWindow();
        // The writes made during start-up are dropped, so only the click's write is compared.
        m_fakes->settings.writes.clear();
        auto* check14 = child<QCheckBox>("Check14");
        QVERIFY(check14->isChecked());
        // The click lands 5 pixels in at mid-height, where the box's indicator is drawn.
        QTest::mouseClick(check14, Qt::LeftButton, {}, QPoint(5, check14->height() / 2));
        QCOMPARE(m_fakes->settings.writes, QStringList{QStringLiteral("Check14=0")});
        // Setting the box from code stores it too, not only a mouse click.
        check14->setChecked(true);
        QCOMPARE(m_fakes->settings.writes.last(), QStringLiteral("Check14=1"));
    }

    void readingInsideComesUpAsStoredAndIsStoredAtOnce()
    {
        m_fakes->settings.values[QStringLiteral("ReadInside")] = QStringLiteral("0");
        openWindow();
        auto* readInside = child<QCheckBox>("ReadInside");
        QVERIFY(!readInside->isChecked());
        m_fakes->settings.writes.clear();
        QTest::mouseClick(readInside, Qt::LeftButton, {}, QPoint(5, readInside->height() / 2));
        QCOMPARE(m_fakes->settings.writes, QStringList{QStringLiteral("ReadInside=1")});
    }

    void nonNumericCheckSettingIsReportedOnceAndTheWindowOpens()
    {
        m_fakes->settings.values[QStringLiteral("Check1")] = QStringLiteral("yes");
        openWindow();
        QCOMPARE(m_fakes->errors.reports.size(), 1);
        // The exact location text and line number of the report are part of what is checked.
        QCOMPARE(m_fakes->errors.reports[0].location, QStringLiteral("in Halvex2021/08/31.Form1.Form_Load "));
        QCOMPARE(m_fakes->errors.reports[0].line, 120);
        QVERIFY(!child<QCheckBox>("Check1")->isChecked());
        // The steps after the failing one still ran.
        QCOMPARE(m_window->queryList().heading(0), QStringLiteral("Regex Queries To Execute"));
    }

    void presentSkinChangesTheLook()
    {
        // The skin is read from x/o.cjs under the application folder.
        writeFile(m_appFolder->filePath(QStringLiteral("x/o.cjs")),
                  "QPushButton { color: rgb(10, 20, 30); }\nQWidget#Form1 { background: rgb(200, 210, 220); }\n");
        openWindow();
        QVERIFY(m_fakes->errors.reports.isEmpty());
        QVERIFY(m_window->styleSheet().contains(QStringLiteral("rgb(10, 20, 30)")));
        // With this skin, the window's background role and the button role come out as the same
        // colour.
        QCOMPARE(m_window->palette().color(QPalette::Window), m_window->palette().color(QPalette::Button));
        QVERIFY(child<QCheckBox>("Check1")->autoFillBackground());
    }

    void hiddenOrUnreadableSkin()
    {
        // A hidden skin file is not found: plain look, no message.
        writeFile(m_appFolder->filePath(QStringLiteral("x/.o.cjs")), "QWidget { color: red; }");
        openWindow();
        QVERIFY(m_window->styleSheet().isEmpty());
        QVERIFY(m_fakes->errors.reports.isEmpty());

        // A skin that is not text is one report, and the window still opens.
        writeFile(m_appFolder->filePath(QStringLiteral("x/o.cjs")), QByteArray("\xff\xfe\x00\x01", 4));
        // One report is expected, since the hidden skin in the first start reported nothing.
        openWindow();
        QCOMPARE(m_fakes->errors.reports.size(), 1);
        QCOMPARE(m_fakes->errors.reports[0].line, 100);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Quarrow"));
    }

    void pointerFile()
    {
        openWindow(); // no file: no message
        QVERIFY(m_fakes->errors.reports.isEmpty());

        // Text that is not an image, placed where the pointer file is looked for.
        writeFile(m_appFolder->filePath(QStringLiteral("HAND-M.CUR")), "not a picture");
        openWindow();
        QCOMPARE(m_fakes->errors.reports.size(), 1);
        QCOMPARE(m_fakes->errors.reports[0].line, 104);
        QCOMPARE(m_fakes->errors.reports[0].description, QStringLiteral("Invalid picture"));

        // The reports are emptied so the next start can be checked for having none.
        m_fakes->errors.reports.clear();
        writeFile(m_appFolder->filePath(QStringLiteral("HAND-M.CUR")), tinyCursorFile());
        openWindow();
        QVERIFY(m_fakes->errors.reports.isEmpty());
        // The custom pointer uses the loaded file. The shape and hot spot below come from the 2x2
        // cursor, whose hot spot is (1, 1).
        m_window->setMousePointer(MousePointer::Custom);
        QCOMPARE(m_window->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(m_window->cursor().hotSpot(), QPoint(1, 1));
    }

    void hoverNeverReplacesTheHourglass()
    {
        openWindow();
        auto* button = child<QPushButton>("PushButton8");
        // The Enter event is sent straight to the widget, so no real mouse movement is needed.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(button, &enter);
        QCOMPARE(m_window->mousePointer(), MousePointer::Custom);
        QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor); // no pointer file: the ordinary arrow

        // Entering the frame sets the pointer back to the default.
        QCoreApplication::sendEvent(child<QGroupBox>("Frame2"), &enter);
        QCOMPARE(m_window->mousePointer(), MousePointer::Default);

        // While the hourglass is set, neither entering a control nor moving the mouse replaces it.
        m_window->setMousePointer(MousePointer::Hourglass);
        QCoreApplication::sendEvent(button, &enter);
        QCoreApplication::sendEvent(child<QGroupBox>("Frame2"), &enter);
        QTest::mouseMove(m_window.get(), QPoint(1060, 540));
        QCOMPARE(m_window->mousePointer(), MousePointer::Hourglass);
        QCOMPARE(m_window->cursor().shape(), Qt::WaitCursor);
    }

    void closingSetsAppClosingAndEndsTheProgram()
    {
        openWindow();
        m_window->show();
        // This button opens the library window, which must still be open when the main window
        // closes.
        QTest::mouseClick(child<QPushButton>("PushButton13"), Qt::LeftButton);
        QWidget* library = m_window->libraryWindow();
        QVERIFY(library && library->isVisible());
        QVERIFY(!m_window->appClosing());
        bool quitRequested = false;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quitRequested = true; });
        // The close is queued so it runs inside the event loop started by exec below. The 5-second
        // timer ends that loop with code 1, so the test fails instead of hanging if the program
        // does not quit by itself.
        QTimer::singleShot(0, m_window.get(), [this] { m_window->close(); });
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        // exec returns 0 only when the program ended through its normal quit, not through the
        // timeout.
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(m_window->appClosing());
        QVERIFY(quitRequested);
        QVERIFY(!m_window->isVisible());
        // Once the main window is closing, the library window really closes instead of hiding.
        QVERIFY(library->close());
    }
};

// QTEST_MAIN creates a full QApplication, because these tests create and show widgets.
QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
