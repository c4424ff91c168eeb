// The query list: Add, Remove, Clear, its stored form "ComboReg" and the restore at start-up, and loading
// list files into it.

#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"
#include "queries/QueryListActions.h"
#include "support/Fakes.h"
#include "support/ListRows.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The settings key the query list is stored under; the fake records each write as key=value.
const QString kSetting = QStringLiteral("ComboReg");
// The separator between stored rows. On restore it splits only where it matches exactly, case
// included.
const QString kSep = QStringLiteral("!!!GRAVO!!!");

QStringList rowsOf(const char* text) // "a|b|c"; "" for no rows
{
    const QString value = QString::fromUtf8(text);
    // Empty text gives no rows, since splitting it would give one empty row.
    return value.isEmpty() ? QStringList() : value.split(QLatin1Char('|'));
}
} // namespace

class TestQueryListActions : public QObject {
    Q_OBJECT

private slots:
    void init();

    void store_data();
    void store();
    void restore_data();
    void restore();
    void storedListComesBack_data();
    void storedListComesBack();
    void templates_data();
    void templates();
    void twoWindowsKeepEachOthersChanges_data();
    void twoWindowsKeepEachOthersChanges();

    void add_data();
    void add();
    void remove_data();
    void remove();
    void clear();
    void failedStoreIsReported();

    void loadRegexItems();
    void loadRegexItemsReportsUnderItsHandler();
    void rejectedQueryIsReportedWhenAdded_data();
    void rejectedQueryIsReportedWhenAdded();

private:
    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<IndexedRowList> m_queries;
    std::unique_ptr<QueryListActions> m_actions;
};

void TestQueryListActions::init()
{
    m_fakes = std::make_unique<FakeServices>();
    m_queries = std::make_unique<IndexedRowList>();
    // Runs before every test function, so no row, queued answer or recorded write carries over
    // from another test. The list and fakes are made first because the actions are built from
    // them.
    m_actions = std::make_unique<QueryListActions>(*m_queries, m_fakes->dialogs, m_fakes->settings, m_fakes->errors);
}

void TestQueryListActions::store_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("stored");

    // No rows and one empty row store the same empty value, so a single empty row does not come
    // back after a restore.
    QTest::newRow("no rows") << QStringList() << QString();
    QTest::newRow("one empty row") << QStringList{QString()} << QString();
    QTest::newRow("one row") << QStringList{QStringLiteral("\\d+")} << QStringLiteral("\\d+");
    QTest::newRow("three rows") << rowsOf("a|b|c")
                                << QStringLiteral("a") + kSep + QStringLiteral("b") + kSep + QStringLiteral("c");
    QTest::newRow("empty middle row") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}
                                      << QStringLiteral("a") + kSep + kSep + QStringLiteral("b");
    // Two empty rows store the separator alone: n rows give n - 1 separators.
    QTest::newRow("two empty rows") << QStringList{QString(), QString()} << kSep;
    QTest::newRow("blanks kept") << QStringList{QStringLiteral(" a "), QStringLiteral("  ")}
                                 << QStringLiteral(" a ") + kSep + QStringLiteral("  ");
}

void TestQueryListActions::store()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, stored);
    m_queries->appendMany(rows);
    saveRegexListSetting(*m_queries, m_fakes->settings);
    // Exactly one write is made, holding the whole joined list.
    QCOMPARE(m_fakes->settings.writes, QStringList{kSetting + QLatin1Char('=') + stored});
}

void TestQueryListActions::restore_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("rows");

    // A null stored value means the setting is absent, and the test then sets nothing.
    QTest::newRow("absent") << QString() << QStringList();
    QTest::newRow("one row") << QStringLiteral("abc") << QStringList{QStringLiteral("abc")};
    QTest::newRow("empty middle piece") << QStringLiteral("a") + kSep + kSep + QStringLiteral("b")
                                        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    // A separator at either end leaves an empty piece, so a leading and a trailing separator
    // around a give three rows.
    QTest::newRow("leading and trailing separator")
        << kSep + QStringLiteral("a") + kSep << QStringList{QString(), QStringLiteral("a"), QString()};
    QTest::newRow("separator only") << kSep << QStringList{QString(), QString()};
    // Only an exact, case-matching separator splits; a lower-case or shortened one stays inside a
    // single row.
    QTest::newRow("case-sensitive separator")
        << QStringLiteral("a!!!gravo!!!b") << QStringList{QStringLiteral("a!!!gravo!!!b")};
    QTest::newRow("partial separator") << QStringLiteral("a!!!GRAVO!!b") << QStringList{QStringLiteral("a!!!GRAVO!!b")};
}

void TestQueryListActions::restore()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, rows);
    if (!stored.isNull())
        m_fakes->settings.values[kSetting] = stored;
    m_actions->restoreRegexList();
    QCOMPARE(rowTexts(*m_queries), rows);
    // Restoring never writes the setting back.
    QCOMPARE(m_fakes->settings.writes, QStringList());
}

void TestQueryListActions::storedListComesBack_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("restored");

    QTest::newRow("three rows") << rowsOf("a|b|c") << rowsOf("a|b|c");
    QTest::newRow("empty middle row") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}
                                      << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    // One empty row stores an empty value, which restores as no rows at all.
    QTest::newRow("only row empty") << QStringList{QString()} << QStringList();
    // A row that holds the separator is split into two rows on the way back.
    QTest::newRow("pattern holding the separator comes back split")
        << QStringList{QStringLiteral("x") + kSep + QStringLiteral("y")} << rowsOf("x|y");
}

// What one run stores, the next run's start-up reads back.
void TestQueryListActions::storedListComesBack()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, restored);
    m_queries->appendMany(rows);
    saveRegexListSetting(*m_queries, m_fakes->settings);
    IndexedRowList next;
    loadRegexListSetting(next, m_fakes->settings);
    QCOMPARE(rowTexts(next), restored);
}

// Two windows start from one stored list; each then changes its own list and stores it, A first. B's store
// keeps what A did and applies its own change; B then shows the stored list.
void TestQueryListActions::twoWindowsKeepEachOthersChanges_data()
{
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QStringList>("listA"); // A's list when it stores
    QTest::addColumn<QStringList>("listB"); // B's list when it stores
    QTest::addColumn<QStringList>("stored");

    // Each window's change is measured against the list it loaded and then applied to what is
    // stored at that moment, so both additions survive in store order.
    QTest::newRow("both add") << rowsOf("base") << rowsOf("base|fromA") << rowsOf("base|fromB")
                              << rowsOf("base|fromA|fromB");
    // B's added d goes onto A's stored a|c, and B still holding b does not bring b back.
    QTest::newRow("A removes, B adds") << rowsOf("a|b|c") << rowsOf("a|c") << rowsOf("a|b|c|d") << rowsOf("a|c|d");
    QTest::newRow("A adds, B removes") << rowsOf("a|b") << rowsOf("a|b|x") << rowsOf("b") << rowsOf("b|x");
    // The same row added by both windows is kept twice.
    QTest::newRow("both add the same") << rowsOf("a") << rowsOf("a|x") << rowsOf("a|x") << rowsOf("a|x|x");
    // A's emptied list removes a and b for B too, which leaves only B's y.
    QTest::newRow("A clears, B adds") << rowsOf("a|b") << QStringList() << rowsOf("a|b|y") << rowsOf("y");
}

void TestQueryListActions::twoWindowsKeepEachOthersChanges()
{
    QFETCH(QStringList, start);
    QFETCH(QStringList, listA);
    QFETCH(QStringList, listB);
    QFETCH(QStringList, stored);
    m_fakes->settings.values[kSetting] = start.join(kSep);
    IndexedRowList windowA;
    IndexedRowList windowB;
    loadRegexListSetting(windowA, m_fakes->settings);
    loadRegexListSetting(windowB, m_fakes->settings);
    // A stores first and then B, each after replacing its list's rows with the table's.
    for (auto [list, rows] : {std::pair{&windowA, listA}, std::pair{&windowB, listB}}) {
        list->clear();
        list->appendMany(rows);
        saveRegexListSetting(*list, m_fakes->settings);
    }
    QCOMPARE(m_fakes->settings.values.value(kSetting), stored.join(kSep));
    // After its store, B's own list is the merged one.
    QCOMPARE(rowTexts(windowB), stored);
    // A window alone stores its list as it is.
    windowB.removeAt(0);
    saveRegexListSetting(windowB, m_fakes->settings);
    QCOMPARE(m_fakes->settings.values.value(kSetting), stored.mid(1).join(kSep));
}

void TestQueryListActions::add_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("rows");

    // An empty answer is Cancel, and nothing is added.
    QTest::newRow("cancel") << QStringList{QString()} << QStringList();
    QTest::newRow("one pattern") << QStringList{QStringLiteral("(\\d+)-x")} << QStringList{QStringLiteral("(\\d+)-x")};
    // Duplicate rows are allowed.
    QTest::newRow("same text twice") << rowsOf("abc|abc") << rowsOf("abc|abc");
    // Text made only of blanks is refused, but a tab counts as a pattern and blanks around a
    // pattern are kept.
    QTest::newRow("spaces only refused") << QStringList{QStringLiteral("  ")} << QStringList();
    QTest::newRow("one space refused") << QStringList{QStringLiteral(" ")} << QStringList();
    QTest::newRow("blanks around a pattern kept")
        << QStringList{QStringLiteral(" a ")} << QStringList{QStringLiteral(" a ")};
    QTest::newRow("a tab is a pattern") << QStringList{QStringLiteral("\t")} << QStringList{QStringLiteral("\t")};
    QTest::newRow("cancel between") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}
                                    << rowsOf("a|b");
}

void TestQueryListActions::add()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, rows);
    // A row is already there so that added rows can be seen to go after it.
    m_queries->append(QStringLiteral("first"));
    for (const QString& answer : answers) {
        // Each press takes one queued answer.
        m_fakes->dialogs.nextInputs.enqueue(answer);
        m_actions->addRegexItem();
    }
    QCOMPARE(rowTexts(*m_queries), QStringList{QStringLiteral("first")} + rows);
    // Every press stores the list, a cancelled one too.
    QCOMPARE(m_fakes->settings.writes.size(), answers.size());
    QCOMPARE(m_fakes->settings.values.value(kSetting), (QStringList{QStringLiteral("first")} + rows).join(kSep));
    // One input box appears per press, with the prompt Enter text: and an empty default.
    QCOMPARE(m_fakes->dialogs.inputs.size(), answers.size());
    QCOMPARE(m_fakes->dialogs.inputs.front().prompt, QStringLiteral("Enter text:"));
    QCOMPARE(m_fakes->dialogs.inputs.front().defaultAnswer, QString());
    QCOMPARE(m_fakes->errors.reports.size(), 0);
}

void TestQueryListActions::remove_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("remaining");

    // -1 means no selection: nothing is removed, but the list is still stored once.
    QTest::newRow("empty list") << QStringList() << -1 << QStringList();
    QTest::newRow("no selection") << rowsOf("a|b|c") << -1 << rowsOf("a|b|c");
    QTest::newRow("first") << rowsOf("a|b|c") << 0 << rowsOf("b|c");
    QTest::newRow("middle") << rowsOf("a|b|c") << 1 << rowsOf("a|c");
    QTest::newRow("last") << rowsOf("a|b|c") << 2 << rowsOf("a|b");
}

void TestQueryListActions::remove()
{
    QFETCH(QStringList, rows);
    QFETCH(int, selected);
    QFETCH(QStringList, remaining);
    m_queries->appendMany(rows);
    m_queries->setSelectedRow(selected);
    m_actions->removeSelectedRegexItem();
    QCOMPARE(rowTexts(*m_queries), remaining);
    QCOMPARE(m_fakes->settings.writes, QStringList{kSetting + QLatin1Char('=') + remaining.join(kSep)});
}

void TestQueryListActions::clear()
{
    m_queries->appendMany(rowsOf("a|b"));
    m_actions->clearAllItems();
    QCOMPARE(m_queries->count(), 0);
    // Clearing stores the key with an empty value and shows no message first.
    QCOMPARE(m_fakes->settings.writes, QStringList{kSetting + QLatin1Char('=')});
    QCOMPARE(m_fakes->dialogs.messages.size(), 0);
}

void TestQueryListActions::failedStoreIsReported()
{
    // With every write failing, each of the three presses gives one report under its own handler's
    // location, in press order.
    m_fakes->settings.failWrites = true;
    m_fakes->dialogs.nextInputs.enqueue(QStringLiteral("a"));
    m_actions->addRegexItem();
    m_actions->removeSelectedRegexItem();
    m_actions->clearAllItems();
    QCOMPARE(m_fakes->errors.reports.size(), 3);
    QCOMPARE(m_fakes->errors.reports[0].location, locationText(QStringLiteral("Form1.PushButton2_Click")));
    QCOMPARE(m_fakes->errors.reports[1].location, locationText(QStringLiteral("Form1.PushButton4_Click")));
    QCOMPARE(m_fakes->errors.reports[2].location, locationText(QStringLiteral("Form1.PushButton7_Click")));
    // The first report's description is checked.
    QCOMPARE(m_fakes->errors.reports[0].description, QStringLiteral("Cannot write the setting"));
}

// The loaded lines are appended as they are and are not stored.
void TestQueryListActions::loadRegexItems()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("q.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first line ends in CR LF, then comes an empty line, then lines ending in LF and at end
    // of file. Lines split on either ending, blanks are kept and the empty line becomes an empty
    // row.
    file.write(" \\d+ \r\n\r\na\nb");
    file.close();
    m_queries->append(QStringLiteral("first"));
    // Two names come back from one dialog, and the second is missing: the first file loads and the
    // second gives a File not found message.
    m_fakes->dialogs.nextOpenFiles.enqueue({file.fileName(), dir.filePath(QStringLiteral("missing.txt"))});
    m_actions->loadRegexItems();

    QCOMPARE(rowTexts(*m_queries), (QStringList{QStringLiteral("first"), QStringLiteral(" \\d+ "), QString(),
                                                QStringLiteral("a"), QStringLiteral("b")}));
    // The format hint comes first, then File not found for the missing file.
    QCOMPARE(m_fakes->dialogs.messageTexts(),
             (QStringList{QStringLiteral("File should look like:\r/home/user/1.txt\r/home/user/2.txt\retc."),
                          QStringLiteral("File not found")}));
    QCOMPARE(m_fakes->dialogs.openDialogs.size(), 1);
    QCOMPARE(m_fakes->dialogs.openDialogs.front().title,
             QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
    QCOMPARE(m_fakes->dialogs.openDialogs.front().filter, QStringLiteral("All Files (*.*)|*.*|"));
    // Loading does not store the list.
    QCOMPARE(m_fakes->settings.writes, QStringList());
    QCOMPARE(m_fakes->errors.reports.size(), 0);
}

void TestQueryListActions::loadRegexItemsReportsUnderItsHandler()
{
    QTemporaryDir dir;
    // A folder is chosen as the file: nothing is appended and one report is made under the load
    // handler's location.
    m_fakes->dialogs.nextOpenFiles.enqueue({dir.path()});
    m_actions->loadRegexItems();
    QCOMPARE(m_queries->count(), 0);
    QCOMPARE(m_fakes->errors.reports.size(), 1);
    QCOMPARE(m_fakes->errors.reports.front().location, locationText(QStringLiteral("Form1.PushButton10_Click")));
}

// However a query comes into the list it is checked at once, so the user learns before a run; it stays in
// the list as given (lists are never validated on input), and the run leaves it out with one report.
void TestQueryListActions::rejectedQueryIsReportedWhenAdded_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("messages");

    // The heading of every warning about a rejected query.
    const QString heading = QStringLiteral("Not a valid regular expression; a run leaves it out:\n");
    const QString unclosed =
        QStringLiteral("Syntax error in regular expression at position 3: missing closing parenthesis; query: (ab");
    const QString unclosedClass = QStringLiteral(
        "Syntax error in regular expression at position 2: missing terminating ] for character class; query: [b");
    // The query is typed with blanks around it, yet the message names it as (ab.
    QTest::newRow("typed") << QStringLiteral("typed") << QStringList{heading + unclosed};
    QTest::newRow("good typed query") << QStringLiteral("typed good") << QStringList();
    // Two bad lines of one file give a single message, their errors joined by a newline, after the
    // format hint; the good middle line adds nothing.
    QTest::newRow("query file, one message for its lines")
        << QStringLiteral("file")
        << QStringList{QStringLiteral("File should look like:\r/home/user/1.txt\r/home/user/2.txt\retc."),
                       heading + unclosed + QLatin1Char('\n') + unclosedClass};
    // Appending straight to the list is checked as well.
    QTest::newRow("library window") << QStringLiteral("library") << QStringList{heading + unclosed};
    // A list restored at start-up shows no message.
    QTest::newRow("restored at start-up: checked when it was added") << QStringLiteral("restore") << QStringList();
}

void TestQueryListActions::rejectedQueryIsReportedWhenAdded()
{
    QFETCH(QString, way);
    QFETCH(QStringList, messages);
    QTemporaryDir dir;
    if (way == QStringLiteral("typed") || way == QStringLiteral("typed good")) {
        m_fakes->dialogs.nextInputs.enqueue(way == QStringLiteral("typed") ? QStringLiteral(" (ab ")
                                                                           : QStringLiteral("(ab)"));
        m_actions->addRegexItem();
    } else if (way == QStringLiteral("file")) {
        QFile file(dir.filePath(QStringLiteral("q.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("(ab\n\\d+\n[b");
        file.close();
        m_fakes->dialogs.nextOpenFiles.enqueue({file.fileName()});
        m_actions->loadRegexItems();
    } else if (way == QStringLiteral("library")) {
        m_queries->append(QStringLiteral("(ab")); // the library window appends to the list itself
    } else {
        m_fakes->settings.values[kSetting] = QStringLiteral("(ab");
        m_actions->restoreRegexList();
    }
    // The query stays in the list whatever the check found.
    QVERIFY(m_queries->count() > 0);
    QCOMPARE(m_fakes->dialogs.messageTexts(), messages);
    if (!messages.isEmpty())
        QCOMPARE(m_fakes->dialogs.messages.back().icon, MessageIcon::Warning);
    // Rejected queries are shown as messages, never as error reports.
    QCOMPARE(m_fakes->errors.reports.size(), 0);
}

// A query's result template: set from the menu (a bad one refused, Cancel changing nothing), stored under
// "RegexTemplates" beside "ComboReg", and read back only while the two have as many rows.
void TestQueryListActions::templates_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("restored"); // each row's template
    // Templates are stored one per row with the same separator, and an empty template is an empty
    // piece.
    QTest::newRow("one of two") << QStringLiteral("a(b)!!!GRAVO!!!c") << QStringLiteral("$1!!!GRAVO!!!")
                                << QStringList{QStringLiteral("$1"), QString()};
    // With no template setting, every row has an empty template.
    QTest::newRow("none stored: an older program's settings")
        << QStringLiteral("a!!!GRAVO!!!c") << QString() << QStringList{QString(), QString()};
    // There are three query rows but only two stored templates; the counts differ, so none are
    // read back.
    QTest::newRow("rows changed by a program without templates")
        << QStringLiteral("a!!!GRAVO!!!b!!!GRAVO!!!c") << QStringLiteral("$1!!!GRAVO!!!$2")
        << QStringList{QString(), QString(), QString()};
}

void TestQueryListActions::templates()
{
    QFETCH(QString, combo);
    QFETCH(QString, stored);
    QFETCH(QStringList, restored);
    m_fakes->settings.values[kSetting] = combo;
    if (!stored.isNull())
        m_fakes->settings.values[QStringLiteral("RegexTemplates")] = stored;
    m_actions->restoreRegexList();
    QStringList templates;
    // A row's template is its second cell, sub-item 1.
    for (int row = 0; row < m_queries->count(); ++row)
        templates << m_queries->subItem(row, 1);
    QCOMPARE(templates, restored);

    // The menu's box on the second row: a template that does not parse is refused, Cancel changes nothing,
    // a good one is kept and stored with the list.
    m_queries->setSelectedRow(1);
    m_fakes->dialogs.nextInputs.enqueue(QStringLiteral("${unclosed"));
    m_actions->setResultTemplate();
    // The refused template gives a message that starts with Not a valid result template.
    QVERIFY(m_fakes->dialogs.messageTexts().last().startsWith(QStringLiteral("Not a valid result template: ")));
    m_actions->setResultTemplate(); // Cancel
    // Neither the refused template nor Cancel changed the row.
    QCOMPARE(m_queries->subItem(1, 1), restored[1]);
    m_fakes->dialogs.nextInputs.enqueue(QStringLiteral("<$0>"));
    m_actions->setResultTemplate();
    // The box offers the row's current template as its default answer.
    QCOMPARE(m_fakes->dialogs.inputs.last().defaultAnswer, restored[1]);
    QCOMPARE(m_queries->subItem(1, 1), QStringLiteral("<$0>"));
    QStringList expected = restored;
    expected[1] = QStringLiteral("<$0>");
    // Every row's template is stored, joined by the separator, and the query setting is left as it
    // was.
    QCOMPARE(m_fakes->settings.values.value(QStringLiteral("RegexTemplates")), expected.join(kSep));
    QCOMPARE(m_fakes->settings.values.value(kSetting), combo);

    // Removed again: with no template left the setting is emptied.
    m_actions->removeResultTemplate();
    // The setting is checked for emptiness only where no other row has a template; in the one of
    // two case, row 0 keeps $1.
    if (restored.join(QString()).isEmpty())
        QCOMPARE(m_fakes->settings.values.value(QStringLiteral("RegexTemplates")), QString());
    QCOMPARE(m_queries->subItem(1, 1), QString());
}

QTEST_GUILESS_MAIN(TestQueryListActions)
#include "tst_QueryListActions.moc"
