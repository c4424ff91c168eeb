// A user's work through the real window: files and queries in, Start Extracting, then pruning, saving
// and copying the results, the keyboard and mouse on the lists, and the query list surviving a restart;
// what closing the window or clearing its lists leaves behind.

#include "app/ExtractionRun.h"
#include "app/ResultsArrangement.h"
#include "app/widgets/MainWindow.h"
#include "lists/IndexedRowList.h"
#include "support/Fakes.h"
#include "support/ListRows.h"

#include "lists/widgets/IndexedRowListView.h"
#include <memory>
#include <optional>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {
// The hidden part files a save writes beside its target before it renames them.
QStringList partFiles(const QString& folder)
{
    // Part files start with a dot, so QDir::Hidden is needed to list them; QDir::Files alone skips
    // hidden entries on Unix.
    return QDir(folder).entryList({QStringLiteral(".quarrow*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// This process's resident set, in bytes.
qint64 residentBytes()
{
    // Linux only: the second field of statm is the resident page count, multiplied here by the
    // page size (2560 pages × 4096 bytes = 10 MB); -1 when the file can't be read or has fewer
    // than two fields.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}
} // namespace

class TestMainWindowWorkflow : public QObject {
    Q_OBJECT
private:
    // A fresh set of fakes is made before each test by init(); windows opened within one test
    // share its settings and dialogs.
    std::unique_ptr<FakeServices> m_fakesOwner;
    FakeServices& fakes() { return *m_fakesOwner; }

    // startUp runs before show, so a window opened on fakes that already hold a stored query list
    // starts with those queries.
    std::unique_ptr<MainWindow> openWindow()
    {
        auto window = std::make_unique<MainWindow>(fakes().services());
        window->startUp();
        window->show();
        return window;
    }
    // QVERIFY returns only from this helper when the button is missing, so the calling test keeps
    // running and fails at its next check.
    static void click(MainWindow& window, const char* name)
    {
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    void init() { m_fakesOwner = std::make_unique<FakeServices>(); }

    void filesAddedThroughTheDialogAndRemovedByKeyAndMouse()
    {
        auto window = openWindow();
        // Each click on PushButton1 takes the next queued answer; the doubled slash in the second
        // answer must come out as "/data/a.txt".
        fakes().dialogs.nextOpenFiles.enqueue({QStringLiteral("/data/one.txt")});
        fakes().dialogs.nextOpenFiles.enqueue(
            {QStringLiteral("/data//a.txt"), QStringLiteral("/data/b.txt"), QStringLiteral("/data/c.txt")});
        click(*window, "PushButton1");
        click(*window, "PushButton1");
        QCOMPARE(rowTexts(window->fileList()),
                 (QStringList{QStringLiteral("/data/one.txt"), QStringLiteral("/data/a.txt"),
                              QStringLiteral("/data/b.txt"), QStringLiteral("/data/c.txt")}));
        QCOMPARE(fakes().dialogs.openDialogs.first().title,
                 QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));

        auto* view = window->findChild<IndexedRowListView*>(QStringLiteral("ListView1"));
        // Row 1 is "/data/a.txt": the click selects it and the double-click at the same point
        // removes it.
        const QRect second = view->visualRect(view->model()->index(1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(rowTexts(window->fileList()),
                 (QStringList{QStringLiteral("/data/one.txt"), QStringLiteral("/data/b.txt"),
                              QStringLiteral("/data/c.txt")}));

        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        // A key other than Delete removes nothing; Delete then removes the current row 0.
        QTest::keyClick(view, Qt::Key_A);
        QCOMPARE(window->fileList().count(), 3);
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(rowTexts(window->fileList()),
                 (QStringList{QStringLiteral("/data/b.txt"), QStringLiteral("/data/c.txt")}));

        // While the hourglass shows, PushButton14 leaves both rows; with the default pointer it
        // empties the list.
        window->setMousePointer(MousePointer::Hourglass);
        click(*window, "PushButton14");
        QCOMPARE(window->fileList().count(), 2);
        window->setMousePointer(MousePointer::Default);
        click(*window, "PushButton14");
        QCOMPARE(window->fileList().count(), 0);
        QVERIFY(fakes().dialogs.messages.isEmpty());
    }

    // Delete does in every list what a double-click does in the file and results lists: the selected row
    // goes, unless the window is busy; the query list is stored again as its remove button stores it.
    void deleteKeyInEachList_data()
    {
        // Four rows for each of the three lists, twelve in all; key is stored as an int, selected
        // -1 means no row is selected, and remaining is the list expected afterwards.
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QStringList>("remaining");
        const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        for (const char* list : {"ListView1", "ListView2", "ListView3"}) {
            const QString name = QString::fromLatin1(list);
            QTest::addRow("%s: Delete", list)
                << name << int(Qt::Key_Delete) << 1 << false << QStringList{QStringLiteral("a"), QStringLiteral("c")};
            QTest::addRow("%s: another key", list) << name << int(Qt::Key_A) << 1 << false << abc;
            QTest::addRow("%s: no row selected", list) << name << int(Qt::Key_Delete) << -1 << false << abc;
            QTest::addRow("%s: busy", list) << name << int(Qt::Key_Delete) << 1 << true << abc;
        }
    }

    void deleteKeyInEachList()
    {
        QFETCH(QString, list);
        QFETCH(int, key);
        QFETCH(int, selected);
        QFETCH(bool, busy);
        QFETCH(QStringList, remaining);
        auto window = openWindow();
        auto* view = window->findChild<IndexedRowListView*>(list);
        QVERIFY(view);
        // view->list() is the list model the view shows, so rows added and selected here are the
        // ones the key acts on.
        view->list().appendMany({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        view->list().setSelectedRow(selected);
        if (busy)
            window->setMousePointer(MousePointer::Hourglass);
        // Writes from startUp are cleared, so only writes caused by the key press are counted
        // below.
        fakes().settings.writes.clear();
        view->setFocus();
        QTest::keyClick(view, Qt::Key(key));
        QCOMPARE(rowTexts(view->list()), remaining);
        const bool removed = remaining.size() < 3;
        const QStringList stored{QStringLiteral("ComboReg=a!!!GRAVO!!!c")};
        // Only ListView3, the query list, stores anything, and only when a row went: with "b"
        // removed the stored value is "a!!!GRAVO!!!c".
        QCOMPARE(fakes().settings.writes, list == QStringLiteral("ListView3") && removed ? stored : QStringList());
        QVERIFY(fakes().dialogs.messages.isEmpty());
    }

    // Moving the mouse over the results or the query list shows the default pointer, never over the hourglass.
    void listsFollowThePointerRule_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("results") << QStringLiteral("ListView2");
        QTest::newRow("queries") << QStringLiteral("ListView3");
    }

    void listsFollowThePointerRule()
    {
        QFETCH(QString, list);
        auto window = openWindow();
        auto* view = window->findChild<IndexedRowListView*>(list);
        QVERIFY(view);
        // A custom pointer is replaced by the default one on a move; QTRY_COMPARE keeps polling
        // while pending events are processed, so the change may arrive through the event loop.
        window->setMousePointer(MousePointer::Custom);
        QTest::mouseMove(view->viewport(), QPoint(20, 20));
        QTRY_COMPARE(window->mousePointer(), MousePointer::Default);
        window->setMousePointer(MousePointer::Hourglass);
        // Two moves while the hourglass shows must both leave it in place.
        QTest::mouseMove(view->viewport(), QPoint(30, 30));
        QTest::mouseMove(view->viewport(), QPoint(40, 40));
        QCOMPARE(window->mousePointer(), MousePointer::Hourglass);
    }

    void extractingFillsTheResultsAndTheyCanBePrunedSavedAndCopied()
    {
        QTemporaryDir folder;
        // qFatal ends the whole test process on failure; QVERIFY can't be used in a lambda that
        // returns a QString.
        const auto write = [&folder](const char* name, const QByteArray& text) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
                qFatal("cannot write the fixture");
            return file.fileName();
        };
        // a.txt has CRLF lines and ann twice; b.txt holds a byte that is not valid UTF-8 on its
        // own, yet its two addresses must still be found.
        const QString a = write("a.txt", "mail ann@example.org and bob@example.net\r\nagain ann@example.org\r\n");
        const QString b = write("b.txt", "caf\xe9 owner: zoe@example.com, ann@example.org");
        auto window = openWindow();
        fakes().dialogs.nextOpenFiles.enqueue({a, b});
        click(*window, "PushButton1");
        // The texts never hold two spaces before an address, so the expected rows are only found
        // if the run matches without the spaces around the query.
        fakes().dialogs.nextInputs << QStringLiteral("  [a-z]+@[a-z]+\\.[a-z]+ ");
        click(*window, "PushButton2");

        // Five matches in all (ann, bob, ann in a.txt; zoe, ann in b.txt); with duplicates dropped
        // the rows keep the order of first appearance: ann, bob, zoe.
        click(*window, "PushButton8");
        const QStringList expected{QStringLiteral("ann@example.org"), QStringLiteral("bob@example.net"),
                                   QStringLiteral("zoe@example.com")};
        QCOMPARE(rowTexts(window->resultsList()), expected);
        QCOMPARE(window->resultsList().heading(0), QStringLiteral("Results"));
        QCOMPARE(window->mousePointer(), MousePointer::Default);
        QVERIFY(fakes().dialogs.messages.isEmpty());
        QVERIFY(fakes().errors.reports.isEmpty());

        // A second run adds nothing while "Keep duplicate results" is clear; checked, it adds every match.
        click(*window, "PushButton8");
        QCOMPARE(window->resultsList().count(), 3);
        window->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
        click(*window, "PushButton8");
        // With duplicates kept the second run adds all five matches again: 3 + 5 = 8 rows.
        QCOMPARE(window->resultsList().count(), 3 + 5);

        fakes().dialogs.nextInputs << QStringLiteral("EXAMPLE.ORG");
        // PushButton19 removes rows containing the entered text, ignoring case: the four ann rows
        // go and bob, zoe, bob, zoe remain.
        click(*window, "PushButton19");
        QCOMPARE(rowTexts(window->resultsList()),
                 (QStringList{QStringLiteral("bob@example.net"), QStringLiteral("zoe@example.com"),
                              QStringLiteral("bob@example.net"), QStringLiteral("zoe@example.com")}));

        const QString saved = folder.filePath(QStringLiteral("results.txt"));
        fakes().dialogs.nextSaveFiles << saved;
        click(*window, "PushButton6");
        QFile savedFile(saved);
        QVERIFY(savedFile.open(QIODevice::ReadOnly));
        // The saved file starts with the padded heading line, and every line, the heading
        // included, ends with a tab and CRLF.
        QCOMPARE(savedFile.readAll(), QByteArray("Results        \t\r\nbob@example.net\t\r\nzoe@example.com\t\r\n"
                                                 "bob@example.net\t\r\nzoe@example.com\t\r\n"));

        click(*window, "PushButton18");
        // The copy holds the rows alone, each ending in CRLF, with no heading and no tabs.
        QCOMPARE(fakes().clipboard.contents,
                 QStringLiteral("bob@example.net\r\nzoe@example.com\r\nbob@example.net\r\nzoe@example.com\r\n"));
        // The bar tells the list's count, not the idle text, once the copy is done.
        QCOMPARE(window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->text(), QStringLiteral("4 rows"));
    }

    // The bar's text at rest tells the truth about the results list after whatever changed it; during a run
    // "Start Extracting" says how to stop it, and a stopped run says so.
    void theBarTellsTheResultsCountAfterEachChange_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown");
        // An empty action means no run at all; the bar then shows its idle text.
        QTest::newRow("before any run") << QString() << QStringLiteral("Progress Bar");
        // Two files of three words each, duplicates kept: six rows.
        QTest::newRow("run") << QStringLiteral("run") << QStringLiteral("6 rows");
        // Removal leaves 5 of 6; the filter "a" removes ant and cat from both files, leaving bee
        // twice: 2 rows.
        QTest::newRow("removal") << QStringLiteral("delete") << QStringLiteral("5 rows");
        QTest::newRow("filter") << QStringLiteral("filter") << QStringLiteral("2 rows");
        // An emptied list leaves the bar empty, nothing filled.
        QTest::newRow("clear") << QStringLiteral("clear") << QString();
        QTest::newRow("copy") << QStringLiteral("copy") << QStringLiteral("6 rows");
        QTest::newRow("save") << QStringLiteral("save") << QStringLiteral("6 rows");
        // Escape once the first rows show: the count is the rows the run had added.
        QTest::newRow("stop") << QStringLiteral("stop") << QStringLiteral("Stopped: %1");
    }

    void theBarTellsTheResultsCountAfterEachChange()
    {
        QFETCH(QString, action);
        QFETCH(QString, shown);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("words.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ant bee cat");
        file.close();
        auto window = openWindow();
        window->activateWindow();
        // The stop case sends Escape to the window during the run, so the test waits until the
        // window is active first.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        auto* start = window->findChild<QPushButton*>(QStringLiteral("PushButton8"));
        const QString idleCaption = start->text();
        // The same file is added twice, so with duplicates kept the run finds its three words
        // twice: six rows.
        window->fileList().append(path);
        window->fileList().append(path);
        window->queryList().append(QStringLiteral("[a-z]+"));
        window->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
        if (!action.isEmpty()) {
            QStringList captionsDuringRun;
            // The fakes call onYield while the run yields; each call records the button's caption
            // and tooltip, and in the stop case Escape is pressed at every yield once a row
            // exists.
            fakes().onYield = [&] {
                captionsDuringRun << start->text() + QLatin1Char('|') + start->toolTip();
                if (action == QStringLiteral("stop") && window->resultsList().count() > 0)
                    QTest::keyClick(window.get(), Qt::Key_Escape);
            };
            click(*window, "PushButton8");
            // The hook captures locals of this block, so it is cleared before they go out of scope
            // and before later actions that may yield.
            fakes().onYield = nullptr;
            QVERIFY(!captionsDuringRun.isEmpty());
            // The first recorded caption shows the stop text; after the run the idle caption
            // returns and its tooltip still mentions Escape.
            QCOMPARE(captionsDuringRun.first(),
                     QStringLiteral("Stop Extracting (Esc)|Press again, or press Escape, to stop the run; the rows "
                                    "found so far stay."));
            QCOMPARE(start->text(), idleCaption);
            QVERIFY(start->toolTip().contains(QStringLiteral("Escape")));
        }
        if (action == QStringLiteral("delete")) {
            window->resultsList().setSelectedRow(0);
            auto* view = window->findChild<IndexedRowListView*>(QStringLiteral("ListView2"));
            view->setFocus();
            QTest::keyClick(view, Qt::Key_Delete);
        } else if (action == QStringLiteral("filter")) {
            fakes().dialogs.nextInputs << QStringLiteral("a");
            click(*window, "PushButton19");
        } else if (action == QStringLiteral("clear")) {
            click(*window, "PushButton9");
        } else if (action == QStringLiteral("copy")) {
            click(*window, "PushButton18");
        } else if (action == QStringLiteral("save")) {
            fakes().dialogs.nextSaveFiles << folder.filePath(QStringLiteral("saved.txt"));
            click(*window, "PushButton6");
        }
        if (action == QStringLiteral("stop")) {
            // A stopped run must have fewer than all six rows; the expected text is completed with
            // the row count the run really added.
            QVERIFY(window->resultsList().count() < 6);
            shown = shown.arg(rowCountText(window->resultsList().count()));
        }
        QCOMPARE(bar->text(), shown);
        // A cleared list must also leave the bar unfilled, its value 0.
        if (shown.isEmpty())
            QCOMPARE(bar->value(), 0);
        QVERIFY(fakes().errors.reports.isEmpty());
    }

    // A filter looks at every cell the arrangement shown shows (a result's file among them) and acts on that
    // arrangement alone, as its prompt says; the save takes what is shown.
    void filtersSeeEveryShownCell_data()
    {
        QTest::addColumn<bool>("perFile");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("saved");
        // The expected saved rows use {3} for the path of site3.txt: the match comes first per
        // match, the file first per file.
        QTest::newRow("one row per match, its file shown")
            << false << QStringLiteral("Remove results not containing this text (One Row Per Match only): ")
            << QStringList{QStringLiteral("order 3,{3}")};
        QTest::newRow("one row per file")
            << true << QStringLiteral("Remove results not containing this text (One Row Per File only): ")
            << QStringList{QStringLiteral("{3},order 3")};
    }

    void filtersSeeEveryShownCell()
    {
        QFETCH(bool, perFile);
        QFETCH(QString, prompt);
        QFETCH(QStringList, saved);
        QTemporaryDir folder;
        QStringList paths;
        for (const char* name : {"site1.txt", "site3.txt"}) {
            paths << folder.filePath(QString::fromLatin1(name));
            QFile file(paths.last());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // name[4] is the digit in "site1.txt" or "site3.txt", so the files hold "order 1" and
            // "order 3".
            file.write(QByteArray("order ") + name[4] + '\n');
        }
        auto window = openWindow();
        window->fileList().appendMany(paths);
        window->queryList().append(QStringLiteral("order \\d"));
        // With the file column shown, a result's path is one of the cells a filter looks at.
        window->resultsArrangement().setExtraShown(ResultsArrangement::Extra::File, true, {});
        window->resultsArrangement().setPerFile(perFile);
        click(*window, "PushButton8");
        // The columns fit their content; none counts as set by the user.
        for (int column = 0; column < window->resultsList().columnTotal(); ++column)
            QVERIFY(!window->resultsList().columnWidthByUser(column));
        fakes().dialogs.nextInputs << QStringLiteral("SITE3");
        // PushButton20 removes rows not containing "SITE3", ignoring case; only the site3.txt path
        // contains it, so the row stays only because its file cell is seen.
        click(*window, "PushButton20");
        QCOMPARE(fakes().dialogs.inputs.last().prompt, prompt);
        // The other arrangement keeps its rows.
        QCOMPARE((perFile ? window->resultsList() : window->resultsTable()).count(), 2);

        const QString csv = folder.filePath(QStringLiteral("saved.csv"));
        fakes().dialogs.nextSaveFiles << csv;
        click(*window, "PushButton6");
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Lines are split on CRLF with empty pieces dropped, so the trailing line end adds no
        // empty line.
        QStringList lines = QString::fromUtf8(written.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        lines.removeFirst(); // the headings
        for (QString& line : saved)
            line.replace(QStringLiteral("{3}"), paths[1]);
        QCOMPARE(lines, saved);
    }

    // A click on the results' heading sorts them, the busy pointer and "Sorting…" showing while it does.
    void sortingShowsItIsBusy()
    {
        auto window = openWindow();
        window->resultsList().appendMany({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")});
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        QString barDuring;
        MousePointer pointerDuring = MousePointer::Default;
        // Sorting resets the model, so this handler records the bar text and pointer in the middle
        // of the sort.
        connect(&window->resultsList(), &QAbstractItemModel::modelAboutToBeReset, this, [&] {
            barDuring = bar->text();
            pointerDuring = window->mousePointer();
        });
        auto* view = window->findChild<IndexedRowListView*>(QStringLiteral("ListView2"));
        // The click lands 10 pixels into the header, on the first column, which sorts ascending:
        // a, b, c.
        QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {}, QPoint(10, view->header()->height() / 2));
        QCOMPARE(rowTexts(window->resultsList()),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QCOMPARE(barDuring, QStringLiteral("Sorting\u2026"));
        QCOMPARE(pointerDuring, MousePointer::Hourglass);
        QCOMPARE(window->mousePointer(), MousePointer::Default);
        // Once sorted, the pointer is back to default and the bar tells the count again.
        QCOMPARE(bar->text(), QStringLiteral("3 rows"));
    }

    void emptyListsGiveTheirMessages()
    {
        auto window = openWindow();
        click(*window, "PushButton8");
        QCOMPARE(fakes().dialogs.messageTexts(), QStringList{QStringLiteral("No files added.")});
        // The path need not exist: the run stops with the query message, adding no rows and
        // restoring the pointer.
        window->fileList().append(QStringLiteral("/nowhere/x.txt"));
        click(*window, "PushButton8");
        QCOMPARE(fakes().dialogs.messageTexts().last(), QStringLiteral("Add 'Regex Queries' first."));
        QCOMPARE(window->resultsList().count(), 0);
        QCOMPARE(window->mousePointer(), MousePointer::Default);
    }

    // Closing the window during "Save Results As Text File" ends the program at once; the part file the save
    // was writing is gone by then, and the file saved before is untouched.
    void closingDuringASaveLeavesNoPartFile()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("results.txt"));
        QFile earlier(target);
        // The earlier file holds exactly the 8 bytes "earlier\n", checked again at the end.
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier\n") == 8);
        earlier.close();
        auto window = openWindow();
        QStringList rows;
        // 20000 rows make the save long enough to yield at least once while its part file exists.
        for (int i = 0; i < 20000; ++i)
            rows << QStringLiteral("row %1").arg(i);
        window->resultsList().appendMany(rows);
        bool closed = false;
        std::optional<QStringList> partsAtTheEnd;
        // The callback records the part files present when the program is ended; the optional
        // stays empty if that never happens.
        window->setEndAtOnce([&] { partsAtTheEnd = partFiles(folder.path()); });
        fakes().onYield = [&] {
            // The window is closed once, at the first yield after a part file appears.
            if (!closed && !partFiles(folder.path()).isEmpty()) {
                closed = true;
                window->close();
            }
        };
        fakes().dialogs.nextSaveFiles << target;
        // The queued Yes answers the question about replacing the existing target.
        fakes().dialogs.nextAnswers.enqueue(MessageAnswer::Yes); // replace the earlier file
        click(*window, "PushButton6");
        fakes().onYield = nullptr;
        QVERIFY(closed);
        QVERIFY2(partsAtTheEnd, "the program was not ended");
        // No part file may remain, and the target still holds its earlier content, since the
        // interrupted save never replaced it.
        QCOMPARE(*partsAtTheEnd, QStringList());
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier\n"));
    }

    // A run of many rows, then "Clear List" under the results: the memory they took goes back to the system,
    // not only to the allocator (a cleared list once kept most of it until the window closed).
    void clearingTheResultsGivesTheirMemoryBack()
    {
#ifdef QUARROW_SANITIZED
        // QSKIP ends this test when built with QUARROW_SANITIZED, before any file is written.
        QSKIP("the sanitizers' allocator keeps freed memory in quarantine: resident figures mean nothing there");
#endif
        QTemporaryDir folder;
        QByteArray text;
        // 400000 distinct lines of about 55 bytes each, some 22 MB of text.
        for (int i = 0; i < 400000; ++i)
            text += "line " + QByteArray::number(i) + " of many distinct rows, each one found once\n";
        QFile input(folder.filePath(QStringLiteral("in.txt")));
        QVERIFY(input.open(QIODevice::WriteOnly) && input.write(text) == text.size());
        input.close();
        text.clear();
        // squeeze frees the text's buffer, so the test's own copy is gone before the first
        // measurement.
        text.squeeze();
        auto window = openWindow();
        window->fileList().append(input.fileName());
        // ".+" matches each whole line, as "." doesn't match the newline: one row per line, 400000
        // in all.
        window->queryList().append(QStringLiteral(".+"));
        const qint64 before = residentBytes();
        click(*window, "PushButton8");
        QCOMPARE(window->resultsList().count(), 400000);
        const qint64 filled = residentBytes();
        click(*window, "PushButton9");
        QCOMPARE(window->resultsList().count(), 0);
        const qint64 cleared = residentBytes();
        // Figures in MB, shifted right by 20 bits, for the failure messages.
        const QByteArray figures = QByteArray::number(before >> 20) + " MB, filled " +
                                   QByteArray::number(filled >> 20) + " MB, cleared " +
                                   QByteArray::number(cleared >> 20) + " MB";
        // The rows take tens of megabytes; at least half of what they took must be given back.
        QVERIFY2(filled - before > 40 << 20, figures.constData());
        // At least half the growth must be returned: filled at 180 MB from 100 MB before, cleared
        // must fall below 140 MB.
        QVERIFY2(filled - cleared > (filled - before) / 2, figures.constData());
    }

    void queryListSurvivesARestart()
    {
        {
            // The window lives only inside this block, so the stored query list is checked after
            // the window is gone.
            auto window = openWindow();
            fakes().dialogs.nextInputs << QStringLiteral("\\d+") << QStringLiteral(" [a-z]+@[a-z.]+ ")
                                       << QStringLiteral("(x)");
            click(*window, "PushButton2");
            click(*window, "PushButton2");
            click(*window, "PushButton2");
            QCOMPARE(fakes().dialogs.inputs.first().prompt, QStringLiteral("Enter text:"));
            QCOMPARE(fakes().dialogs.inputs.first().caption, QStringLiteral("Quarrow"));
            // Row 2 is "(x)"; PushButton4 removes it, and the two remaining queries are stored
            // joined by "!!!GRAVO!!!", spaces kept.
            window->queryList().setSelectedRow(2);
            click(*window, "PushButton4");
        }
        QCOMPARE(fakes().settings.values.value(QStringLiteral("ComboReg")),
                 QStringLiteral("\\d+!!!GRAVO!!! [a-z]+@[a-z.]+ "));
        // The new window reads the same fakes' settings, so it must list the two stored queries.
        auto restarted = openWindow();
        QCOMPARE(rowTexts(restarted->queryList()),
                 (QStringList{QStringLiteral("\\d+"), QStringLiteral(" [a-z]+@[a-z.]+ ")}));
        // PushButton7 empties the query list and stores an empty value in its place.
        click(*restarted, "PushButton7");
        QCOMPARE(restarted->queryList().count(), 0);
        QCOMPARE(fakes().settings.values.value(QStringLiteral("ComboReg")), QString());
    }
};

QTEST_MAIN(TestMainWindowWorkflow)
#include "tst_MainWindowWorkflow.moc"
