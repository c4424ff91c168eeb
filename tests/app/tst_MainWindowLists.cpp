// The file and query lists driven through the real window: buttons, the dialog fakes, the keyboard and
// the mouse, and the query list surviving a restart.

#include "app/widgets/Form1.h"
#include "lists/ReportList.h"
#include "support/Fakes.h"

#include <memory>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

class TestMainWindowLists : public QObject {
    Q_OBJECT
private:
    // A fresh set of fakes is made before each test by init(), so queued dialog answers and stored
    // settings never carry from one test to the next, while every window opened within one test
    // shares them.
    std::unique_ptr<FakeServices> m_fakesOwner;
    FakeServices& fakes() { return *m_fakesOwner; }

    // Form_Load runs before show, so a window opened on fakes that already hold a stored query
    // list starts with those queries.
    std::unique_ptr<Form1> openWindow()
    {
        auto window = std::make_unique<Form1>(fakes().services());
        window->Form_Load();
        window->show();
        return window;
    }
    // QVERIFY returns only from this helper when the button is missing, so the calling test keeps
    // running and fails at its next check.
    static void click(Form1& window, const char* name)
    {
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QStringList texts(const ReportList& list)
    {
        QStringList result;
        for (int row = 0; row < list.count(); ++row)
            result << list.text(row);
        return result;
    }

private slots:
    void init() { m_fakesOwner = std::make_unique<FakeServices>(); }

    void filesAddedThroughTheDialogAndRemovedByKeyAndMouse()
    {
        auto window = openWindow();
        // Each click on PushButton1 takes the next queued answer; the doubled slash in the second
        // answer must come out as "/data/a.txt" in the list.
        fakes().dialogs.nextOpenFiles.enqueue({QStringLiteral("/data/one.txt")});
        fakes().dialogs.nextOpenFiles.enqueue(
            {QStringLiteral("/data//a.txt"), QStringLiteral("/data/b.txt"), QStringLiteral("/data/c.txt")});
        click(*window, "PushButton1");
        click(*window, "PushButton1");
        QCOMPARE(texts(window->fileList()),
                 (QStringList{QStringLiteral("/data/one.txt"), QStringLiteral("/data/a.txt"),
                              QStringLiteral("/data/b.txt"), QStringLiteral("/data/c.txt")}));
        QCOMPARE(fakes().dialogs.openDialogs.first().title,
                 QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));

        auto* view = window->findChild<QTreeView*>(QStringLiteral("ListView1"));
        // Row 1 is "/data/a.txt": the click selects it and the double-click at the same point
        // removes it.
        const QRect second = view->visualRect(view->model()->index(1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(texts(window->fileList()), (QStringList{QStringLiteral("/data/one.txt"), QStringLiteral("/data/b.txt"),
                                                         QStringLiteral("/data/c.txt")}));

        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        // A key other than Delete removes nothing; Delete then removes the current row 0,
        // "/data/one.txt".
        QTest::keyClick(view, Qt::Key_A);
        QCOMPARE(window->fileList().count(), 3);
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(texts(window->fileList()),
                 (QStringList{QStringLiteral("/data/b.txt"), QStringLiteral("/data/c.txt")}));

        // While the hourglass shows, PushButton14 leaves both rows; with the default pointer it
        // empties the list.
        window->setMousePointer(MousePointer::Hourglass);
        click(*window, "PushButton14");
        QCOMPARE(window->fileList().count(), 2);
        window->setMousePointer(MousePointer::Default);
        click(*window, "PushButton14");
        QCOMPARE(window->fileList().count(), 0);
        // None of the steps above may raise a message box.
        QVERIFY(fakes().dialogs.messages.isEmpty());
    }

    void queryListSurvivesARestart()
    {
        {
            // The window lives only inside this block, so the stored query list is checked after
            // the window is gone.
            auto window = openWindow();
            // Three queued texts, one for each of the three PushButton2 clicks.
            fakes().dialogs.nextInputs << QStringLiteral("\\d+") << QStringLiteral(" [a-z]+@[a-z.]+ ")
                                       << QStringLiteral("(x)");
            click(*window, "PushButton2");
            click(*window, "PushButton2");
            click(*window, "PushButton2");
            QCOMPARE(fakes().dialogs.inputs.first().prompt, QStringLiteral("Enter text:"));
            QCOMPARE(fakes().dialogs.inputs.first().caption, QStringLiteral("Quarrow"));
            // Row 2 is "(x)"; PushButton4 removes it, and the two remaining queries are stored
            // joined by "!!!GRAVO!!!", their leading and trailing spaces kept.
            window->queryList().setSelectedRow(2);
            click(*window, "PushButton4");
        }
        QCOMPARE(fakes().settings.values.value(QStringLiteral("ComboReg")),
                 QStringLiteral("\\d+!!!GRAVO!!! [a-z]+@[a-z.]+ "));
        // The new window reads the same fakes' settings, so it must list the two stored queries.
        auto restarted = openWindow();
        QCOMPARE(texts(restarted->queryList()),
                 (QStringList{QStringLiteral("\\d+"), QStringLiteral(" [a-z]+@[a-z.]+ ")}));
        // PushButton7 empties the query list and stores an empty value in its place.
        click(*restarted, "PushButton7");
        QCOMPARE(restarted->queryList().count(), 0);
        QCOMPARE(fakes().settings.values.value(QStringLiteral("ComboReg")), QString());
    }
};

QTEST_MAIN(TestMainWindowLists)
#include "tst_MainWindowLists.moc"
