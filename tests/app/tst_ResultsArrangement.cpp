/*
 * Tests how ResultsArrangement presents one ExtractionRun's output, either as the per-match
 * results list or as a per-file table with a path column and a column per query. Each test builds
 * a Fixture, which writes files into a temporary folder and fills the query list, then may switch
 * on extra columns and calls run.start(). The tests then check every cell through Fixture::cells,
 * the progress text, the orders that headingClicked gives, the settings stored and the files
 * writeListFile saves. Fixture's members are declared in dependency order: the lists, options and
 * fakes come before run, and run comes before arrangement, because each is built from the ones
 * above it.
 */
#include "app/ExtractionRun.h"
#include "app/ResultsArrangement.h"
#include "extract/CompiledQueries.h"
#include "lists/IndexedRowList.h"
#include "lists/ListTextExport.h"
#include "rows/ListTablePrinter.h"
#include "support/Fakes.h"
#include "support/RecordingPointer.h"
#include "support/RecordingProgress.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Extra = ResultsArrangement::Extra;

// The window's lists, one run over them and the arrangement of its results; files in a temporary folder.
struct Fixture {
    Fixture()
    {
        // The per-match list starts with only its "Results" column and the table with only the
        // path column; query and extra columns are added later.
        results.addColumn(QStringLiteral("Results"));
        results.setIndexed(true);
        table.addColumn(ListTablePrinter::pathHeading());
        // The run reads groups with the regex engine, which the named-group headings and the "$1"
        // and "${name}" templates below depend on.
        run.setGroupReadingEngine(makeGroupReadingRegexEngine);
    }

    // Writes the file into the temporary folder and lists its path, so file(n) follows the order
    // of addFile calls. A failed open or a short write stops the whole test.
    QString addFile(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the fixture file");
        files.append(path);
        return path;
    }
    // The query with its template as the query list's second cell (none when empty).
    void addQuery(const QString& query, const QString& rowTemplate = {})
    {
        queries.append(query, rowTemplate.isEmpty() ? QStringList() : QStringList{rowTemplate});
    }
    // The query texts in list order. setExtraShown and restore take them, and group column
    // headings come from them even before any run, as groupColumnsSayWhatTheyHold checks.
    QStringList queryTexts() const
    {
        QStringList texts;
        for (int row = 0; row < queries.count(); ++row)
            texts << queries.text(row);
        return texts;
    }
    // Each extra is switched on with the queries as they stand, so addQuery must come before show.
    void show(std::initializer_list<Extra> extras)
    {
        for (Extra extra : extras)
            arrangement.setExtraShown(extra, true, queryTexts());
    }
    // Every cell of the list, a row a line, cells joined by " | ".
    static QStringList cells(const IndexedRowList& list)
    {
        QStringList lines;
        QStringList headings;
        // The first line is the headings, which is why the tests use first() for the headings and
        // mid(1) for the rows alone.
        for (int column = 0; column < list.columnTotal(); ++column)
            headings << list.heading(column);
        lines << headings.join(QStringLiteral(" | "));
        for (int row = 0; row < list.count(); ++row) {
            QStringList line;
            for (int column = 0; column < list.columnTotal(); ++column)
                line << list.cell(row, column);
            lines << line.join(QStringLiteral(" | "));
        }
        return lines;
    }
    // The listed path of the index-th added file; for example, file(2) is c.txt in addReports.
    QString file(int index) const { return files.text(index); }

    QTemporaryDir dir;
    IndexedRowList files;
    IndexedRowList queries;
    IndexedRowList results;
    IndexedRowList table;
    FakeDialogs dialogs;
    RecordingErrorReport errors;
    RecordingPointer pointer;
    RecordingProgress progress;
    FakeSettingsStore settings;
    RowOptions options;
    // The run holds options by reference, so setting keepDuplicates on it before start takes
    // effect.
    ExtractionRun run{files, queries, results, options, dialogs, errors, pointer, progress, {}};
    // The arrangement shares the results list and the run, fills the table from each run and
    // stores its choices in settings.
    ResultsArrangement arrangement{results, table, run, settings};
};

// Three reports as a user of the table has them: an order id, a grade and a study quality in each.
void addReports(Fixture& f)
{
    f.addFile(QStringLiteral("a.txt"), "Order: 1001\nGrade: B\nQuality: good\n");
    // No query matches b.txt, so the per-file table never gets a row for it, and file(1) never
    // appears in an expected table.
    f.addFile(QStringLiteral("b.txt"), "nothing to see here\n");
    // Grade A appears twice; the second one folds away, so c.txt's Grade cell reads "Grade: A;
    // Grade: C".
    f.addFile(QStringLiteral("c.txt"), "Grade: A\nOrder: 1003\nGrade: C\nGrade: A\n");
}
} // namespace

class TestResultsArrangement : public QObject {
    Q_OBJECT
private slots:
    void oneRowPerFileHasACellPerQuery();
    void laterRunsKeepEveryColumn();
    void aLaterRunUpdatesEachFilesRow_data();
    void aLaterRunUpdatesEachFilesRow();
    void fieldsOfEachRow();
    void groupColumnsSayWhatTheyHold_data();
    void groupColumnsSayWhatTheyHold();
    void templatesMakeTheRows();
    void countsSortAndRunOrder();
    void choicesAreStoredAndRestored();
    void savesFollowTheArrangementShown_data();
    void savesFollowTheArrangementShown();
};

void TestResultsArrangement::oneRowPerFileHasACellPerQuery()
{
    Fixture f;
    addReports(f);
    // The template turns "Order: 1001" into "1001", and the named group "order" heads the column.
    f.addQuery(QStringLiteral("Order: (?<order>\\d+)"), QStringLiteral("${order}"));
    // With no group and no template, both the heading and the cells are the query's own text.
    f.addQuery(QStringLiteral("Grade: [A-F]"));
    f.run.start();

    // The named group heads its column, a query without one its text; a cell holds each row once, in text
    // order, joined by "; "; a file without rows has no row. The template applies to the cells too.
    QCOMPARE(Fixture::cells(f.table), (QStringList{
                                          QStringLiteral("path | order | Grade: [A-F]"),
                                          f.file(0) + QStringLiteral(" | 1001 | Grade: B"),
                                          f.file(2) + QStringLiteral(" | 1003 | Grade: A; Grade: C"),
                                      }));
    // The per-match list is filled by the same run, de-duplicated as ever.
    QCOMPARE(Fixture::cells(f.results),
             (QStringList{QStringLiteral("Results"), QStringLiteral("1001"), QStringLiteral("Grade: B"),
                          QStringLiteral("1003"), QStringLiteral("Grade: A"), QStringLiteral("Grade: C")}));
    // The per-match list is shown until setPerFile(true), although the table above was already
    // filled by the run.
    QCOMPARE(&f.arrangement.shown(), &f.results);
    f.arrangement.setPerFile(true);
    QCOMPARE(&f.arrangement.shown(), &f.table);
    // The bar counts the per-match rows: 1001, Grade: B, 1003, Grade: A and Grade: C make 5.
    QCOMPARE(f.progress.text, QStringLiteral("5 rows"));
}

void TestResultsArrangement::laterRunsKeepEveryColumn()
{
    Fixture f;
    addReports(f);
    f.addQuery(QStringLiteral("Order: \\d+"));
    f.run.start();
    // The second run lists Grade first, yet the table keeps Order as its first query column
    // because columns are matched by text.
    f.queries.clear();
    f.addQuery(QStringLiteral("Grade: [A-F]"));
    f.addQuery(QStringLiteral("Order: \\d+"));
    f.run.start();
    // The second run's queries map onto the columns by their text; a file the table lists keeps its row,
    // which gains the new query's cell.
    QCOMPARE(Fixture::cells(f.table), (QStringList{
                                          QStringLiteral("path | Order: \\d+ | Grade: [A-F]"),
                                          f.file(0) + QStringLiteral(" | Order: 1001 | Grade: B"),
                                          f.file(2) + QStringLiteral(" | Order: 1003 | Grade: A; Grade: C"),
                                      }));
    // Clearing the results clears both arrangements; the next run makes the table's columns anew.
    f.arrangement.clearAll();
    QCOMPARE(f.results.count(), 0);
    QCOMPARE(f.table.count(), 0);
    f.queries.clear();
    f.addQuery(QStringLiteral("Quality: \\w+"));
    // Only a.txt has a Quality line, so the rebuilt table has one row and one query column.
    f.run.start();
    QCOMPARE(Fixture::cells(f.table),
             (QStringList{QStringLiteral("path | Quality: \\w+"), f.file(0) + QStringLiteral(" | Quality: good")}));
}

// Each row gives keepDuplicates, what to change before the second run, the expected table and the
// bar text after that run. In the expected table, {0}, {2} and {3} are replaced by the paths of
// files 0, 2 and 3.
void TestResultsArrangement::aLaterRunUpdatesEachFilesRow_data()
{
    QTest::addColumn<bool>("keepDuplicates");
    QTest::addColumn<QString>("between"); // what changes between the two runs
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QString>("bar");
    const QString heading = QStringLiteral("path | Order: \\d+ | Grade: [A-F]");
    // Rerunning the same files adds nothing, and the bar counts the 2 table rows, for a.txt and
    // c.txt.
    QTest::newRow("the same run again") << false << QString()
                                        << QStringList{heading, QStringLiteral("{0} | Order: 1001 | Grade: B"),
                                                       QStringLiteral("{2} | Order: 1003 | Grade: A; Grade: C")}
                                        << QStringLiteral("No new rows; 2 listed");
    // With duplicates kept, the second run's matches follow the first run's in each cell, and the
    // bar still says no row is new.
    QTest::newRow("duplicates kept: the cells take the rows again")
        << true << QString()
        << QStringList{heading, QStringLiteral("{0} | Order: 1001; Order: 1001 | Grade: B; Grade: B"),
                       QStringLiteral("{2} | Order: 1003; Order: 1003 | Grade: A; Grade: C; Grade: A; Grade: C")}
        << QStringLiteral("No new rows; 2 listed");
    // c.txt gains Grade: F and one more Grade: A, and only F joins its cell. d.txt has no Grade,
    // so its row ends with an empty cell. That row is the 1 new row, with 3 listed.
    QTest::newRow("a file with a new row, another new")
        << false << QStringLiteral("grow")
        << QStringList{heading, QStringLiteral("{0} | Order: 1001 | Grade: B"),
                       QStringLiteral("{2} | Order: 1003 | Grade: A; Grade: C; Grade: F"),
                       QStringLiteral("{3} | Order: 1004 | ")}
        << QStringLiteral("1 new row; 3 listed");
    // a.txt's row is removed after the sort, so the second run lists it again as a new row after
    // c.txt.
    QTest::newRow("rows sorted and removed between the runs")
        << false << QStringLiteral("sort")
        << QStringList{heading, QStringLiteral("{2} | Order: 1003 | Grade: A; Grade: C"),
                       QStringLiteral("{0} | Order: 1001 | Grade: B")}
        << QStringLiteral("1 new row; 2 listed");
}

// One row per file means one row per file: a later run over a file the table lists updates its row.
void TestResultsArrangement::aLaterRunUpdatesEachFilesRow()
{
    QFETCH(bool, keepDuplicates);
    QFETCH(QString, between);
    QFETCH(QStringList, table);
    QFETCH(QString, bar);
    Fixture f;
    addReports(f);
    f.options.keepDuplicates = keepDuplicates;
    f.addQuery(QStringLiteral("Order: \\d+"));
    f.addQuery(QStringLiteral("Grade: [A-F]"));
    // Per-file is chosen before the run, so the bar counts table rows: 2.
    f.arrangement.setPerFile(true);
    f.run.start();
    QCOMPARE(f.progress.text, QStringLiteral("2 rows"));
    if (between == QStringLiteral("grow")) {
        QFile grown(f.file(2));
        QVERIFY(grown.open(QIODevice::Append));
        grown.write("Grade: F\nGrade: A\n");
        grown.close();
        f.addFile(QStringLiteral("d.txt"), "Order: 1004\n");
    } else if (between == QStringLiteral("sort")) {
        // On a column, the first click sorts it ascending and the second descending.
        f.arrangement.headingClicked(0);
        f.arrangement.headingClicked(0); // descending: c.txt first
        f.table.removeAt(1);             // a.txt goes, and comes back as a new row
    }
    f.run.start();
    // {3} becomes empty when d.txt was not added; only the "grow" row uses it.
    for (QString& line : table)
        line.replace(QStringLiteral("{0}"), f.file(0))
            .replace(QStringLiteral("{2}"), f.file(2))
            .replace(QStringLiteral("{3}"), f.files.count() > 3 ? f.file(3) : QString());
    QCOMPARE(Fixture::cells(f.table), table);
    QCOMPARE(f.progress.text, bar);
}

void TestResultsArrangement::fieldsOfEachRow()
{
    Fixture f;
    addReports(f);
    // Two unnamed groups split 1001 into "1" and "001".
    f.addQuery(QStringLiteral("Order: (\\d)(\\d+)"));
    // (?m) lets $ match at each line's end, so the grade letter closing a line matches. "good"
    // ends in a lowercase letter and gives nothing.
    f.addQuery(QStringLiteral("(?m)(?<grade>[A-F])$"));
    f.show({Extra::File, Extra::Line, Extra::Column, Extra::Query, Extra::Groups});
    f.run.start();
    // Two group columns (the most any query has), headed by number: the queries do not name group 1 alike.
    QCOMPARE(Fixture::cells(f.results),
             (QStringList{
                 QStringLiteral("Results | File | Line | Column | Query | Group 1 | Group 2"),
                 QStringLiteral("Order: 1001 | %1 | 1 | 1 | Order: (\\d)(\\d+) | 1 | 001").arg(f.file(0)),
                 QStringLiteral("B | %1 | 2 | 8 | (?m)(?<grade>[A-F])$ | B | ").arg(f.file(0)),
                 QStringLiteral("Order: 1003 | %1 | 2 | 1 | Order: (\\d)(\\d+) | 1 | 003").arg(f.file(2)),
                 QStringLiteral("A | %1 | 1 | 8 | (?m)(?<grade>[A-F])$ | A | ").arg(f.file(2)),
                 QStringLiteral("C | %1 | 3 | 8 | (?m)(?<grade>[A-F])$ | C | ").arg(f.file(2)),
             }));
    // Columns go as they came; a run made while none was shown leaves its rows' positions empty.
    f.arrangement.setExtraShown(Extra::Groups, false, f.queryTexts());
    f.arrangement.setExtraShown(Extra::Line, false, f.queryTexts());
    // Of the 7 columns, hiding Groups takes two and Line one, leaving Results, File, Column and
    // Query: 4.
    QCOMPARE(f.results.columnTotal(), 4);
    f.arrangement.clearAll();
    f.arrangement.setExtraShown(Extra::Column, false, f.queryTexts());
    // Line is still hidden during this run, so its rows never get line numbers.
    f.run.start();
    f.arrangement.setExtraShown(Extra::Line, true, f.queryTexts());
    // The column is found by its field, because its position depends on which extras are shown.
    const int line = f.results.columnOfField(MatchOrigins::Line);
    QCOMPARE(f.results.cell(0, line), QString());
    // The empty cell and the heading say why it is empty.
    const QString why = f.results.data(f.results.index(0, line), Qt::ToolTipRole).toString();
    QVERIFY2(why.contains(QStringLiteral("Clear the list and run again")), qPrintable(why));
    QCOMPARE(f.results.headerData(line, Qt::Horizontal, Qt::ToolTipRole).toString(), why);
    // Only the column whose values were never recorded carries the tooltip; the Results cell has
    // none.
    QVERIFY(!f.results.data(f.results.index(0, 0), Qt::ToolTipRole).isValid());
    // File, shown during the run, is still filled for a.txt's first row.
    QCOMPARE(f.results.cell(0, f.results.columnOfField(MatchOrigins::File)), f.file(0));
}

// Each row gives the queries and the heading line expected once Groups is shown, with no run.
void TestResultsArrangement::groupColumnsSayWhatTheyHold_data()
{
    QTest::addColumn<QStringList>("queries");
    QTest::addColumn<QString>("headings");
    // One query names both of its groups, so both names head their columns.
    QTest::newRow("one query's names") << QStringList{QStringLiteral("Order: (?<order>\\d+) (?<grade>[A-F])")}
                                       << QStringLiteral("Results | order | grade");
    // Group 1 is named differently in each query, so the heading falls back to its number.
    QTest::newRow("each query names group 1 its own way")
        << QStringList{QStringLiteral("(?<order_id>\\d+)"), QStringLiteral("(?<grade>[A-F])"),
                       QStringLiteral("(?<quality>poor|fair)")}
        << QStringLiteral("Results | Group 1");
    // "none" has no group, and that does not keep the other two queries' shared name from heading
    // the column.
    QTest::newRow("the same name in every query")
        << QStringList{QStringLiteral("id (?<id>\\d+)"), QStringLiteral("no (?<id>\\d+)"), QStringLiteral("none")}
        << QStringLiteral("Results | id");
    // Group 1 is unnamed in one query and "grade" in the other, so it gets a number. Group 2
    // exists only in the first query, so its name "rest" heads its column.
    QTest::newRow("named in one query only")
        << QStringList{QStringLiteral("(\\d)(?<rest>\\d+)"), QStringLiteral("(?<grade>[A-F])")}
        << QStringLiteral("Results | Group 1 | rest");
}

// A group column holds every query's group of its number: its heading names it only where the queries agree.
void TestResultsArrangement::groupColumnsSayWhatTheyHold()
{
    QFETCH(QStringList, queries);
    QFETCH(QString, headings);
    Fixture f;
    for (const QString& query : queries)
        f.addQuery(query);
    f.show({Extra::Groups});
    QCOMPARE(Fixture::cells(f.results).first(), headings);
}

void TestResultsArrangement::templatesMakeTheRows()
{
    Fixture f;
    addReports(f);
    // $1 gives the captured letter and $$ a single dollar sign, as "grade B ($)" shows.
    f.addQuery(QStringLiteral("Grade: ([A-F])"), QStringLiteral("grade $1 ($$)"));
    f.addQuery(QStringLiteral("Order: \\d+"));
    f.run.start();
    // Each file's rows query by query: the first query's template, the second's plain matches.
    QCOMPARE(Fixture::cells(f.results), (QStringList{QStringLiteral("Results"), QStringLiteral("grade B ($)"),
                                                     QStringLiteral("Order: 1001"), QStringLiteral("grade A ($)"),
                                                     QStringLiteral("grade C ($)"), QStringLiteral("Order: 1003")}));
}

void TestResultsArrangement::countsSortAndRunOrder()
{
    Fixture f;
    // Word counts: b 2, a 3, c 1, 10 2, 9 1; the rows keep the order in which each word first
    // appears.
    f.addFile(QStringLiteral("n.txt"), "b a c a b a 10 9 10");
    f.addQuery(QStringLiteral("\\w+"));
    f.show({Extra::Count});
    f.run.start();
    const QStringList runOrder = Fixture::cells(f.results);
    QCOMPARE(runOrder, (QStringList{QStringLiteral("Results | Count"), QStringLiteral("b | 2"), QStringLiteral("a | 3"),
                                    QStringLiteral("c | 1"), QStringLiteral("10 | 2"), QStringLiteral("9 | 1")}));
    // Counts sort by value (10 after 9 only as text), equal ones in the run's order; a third click gives
    // back the run's order.
    QCOMPARE(f.arrangement.headingClicked(1), ResultsArrangement::Order::Ascending);
    QCOMPARE(Fixture::cells(f.results).mid(1),
             (QStringList{QStringLiteral("c | 1"), QStringLiteral("9 | 1"), QStringLiteral("b | 2"),
                          QStringLiteral("10 | 2"), QStringLiteral("a | 3")}));
    QCOMPARE(f.arrangement.headingClicked(1), ResultsArrangement::Order::Descending);
    QCOMPARE(f.results.text(0), QStringLiteral("a"));
    // A click on another column starts again at ascending, sorted as text, so "10" comes before
    // "9" and the digits before the letters.
    QCOMPARE(f.arrangement.headingClicked(0), ResultsArrangement::Order::Ascending);
    QCOMPARE(Fixture::cells(f.results).mid(1),
             (QStringList{QStringLiteral("10 | 2"), QStringLiteral("9 | 1"), QStringLiteral("a | 3"),
                          QStringLiteral("b | 2"), QStringLiteral("c | 1")}));
    // A removed row leaves the others' counts alone.
    f.results.removeAt(0);
    QCOMPARE(f.arrangement.headingClicked(0), ResultsArrangement::Order::Descending);
    QCOMPARE(f.arrangement.headingClicked(0), ResultsArrangement::Order::Run);
    QCOMPARE(Fixture::cells(f.results),
             (QStringList{QStringLiteral("Results | Count"), QStringLiteral("b | 2"), QStringLiteral("a | 3"),
                          QStringLiteral("c | 1"), QStringLiteral("9 | 1")}));
    // Another run counts on; the removed row's text comes back as a new row.
    f.run.start();
    // The counts add up across runs: b 2+2=4 and a 3+3=6. "10" was removed, so it comes back last
    // with this run's 2 only.
    QCOMPARE(Fixture::cells(f.results),
             (QStringList{QStringLiteral("Results | Count"), QStringLiteral("b | 4"), QStringLiteral("a | 6"),
                          QStringLiteral("c | 2"), QStringLiteral("9 | 2"), QStringLiteral("10 | 2")}));
}

void TestResultsArrangement::choicesAreStoredAndRestored()
{
    Fixture f;
    f.addQuery(QStringLiteral("x"));
    f.show({Extra::Query, Extra::Count});
    f.arrangement.setPerFile(true);
    // Shown extras are stored comma-joined in the order they were switched on here, and per-file
    // is stored as "file".
    QCOMPARE(f.settings.values.value(QStringLiteral("ResultsColumns")), QStringLiteral("Query,Count"));
    QCOMPARE(f.settings.values.value(QStringLiteral("ResultsArrangement")), QStringLiteral("file"));

    Fixture later;
    // Copying the values gives a second arrangement the first one's stored choices, as at a later
    // start.
    later.settings.values = f.settings.values;
    IndexedRowList* shown = nullptr;
    // The callback receives the list that restore decides to show.
    later.arrangement.setShowList([&shown](IndexedRowList& list) { shown = &list; });
    later.arrangement.restore({QStringLiteral("x")});
    QCOMPARE(shown, &later.table);
    QVERIFY(later.arrangement.extraShown(Extra::Query));
    QVERIFY(later.arrangement.extraShown(Extra::Count));
    QVERIFY(!later.arrangement.extraShown(Extra::File));
    // Settings of a program without these keys: one row per match, the single column.
    Fixture old;
    // With an empty store, restore keeps one row per match and shows no extras.
    old.arrangement.restore({});
    QVERIFY(!old.arrangement.perFile());
    QCOMPARE(old.results.columnTotal(), 1);
}

void TestResultsArrangement::savesFollowTheArrangementShown_data()
{
    // The format is carried as an int and cast back to ListFileFormat when the file is saved.
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("perFile");
    QTest::addColumn<QString>("expected");
    // CSV lines end in CRLF. c.txt has no Order, so its cell is empty, and "A, C" is quoted
    // because it holds a comma. b.txt matched nothing and has no row.
    QTest::newRow("csv, one row per file")
        << int(ListFileFormat::Csv) << true << QStringLiteral("path,Order,Grade\r\n{0},1001,B\r\n{2},,\"A, C\"\r\n");
    // Each table row becomes one JSON object keyed by heading, with every value a string,
    // including the empty Order.
    QTest::newRow("json lines, one row per file")
        << int(ListFileFormat::JsonLines) << true
        << QStringLiteral("{\"path\":\"{0}\",\"Order\":\"1001\",\"Grade\":\"B\"}\n"
                          "{\"path\":\"{2}\",\"Order\":\"\",\"Grade\":\"A, C\"}\n");
    // Per-match, the Query column holds the query text, which is quoted where it contains a comma.
    QTest::newRow("csv, one row per match with its query")
        << int(ListFileFormat::Csv) << false
        << QStringLiteral("Results,Query\r\n1001,Order: (?<Order>\\d+)\r\nB,\"Grade: (?<Grade>[A-F](, [A-F])?)\"\r\n"
                          "\"A, C\",\"Grade: (?<Grade>[A-F](, [A-F])?)\"\r\n");
    // Each column is padded to its widest cell and followed by a tab; "Results" is 7 wide, so
    // "1001" gets 3 spaces.
    QTest::newRow("padded text keeps its form") << int(ListFileFormat::PaddedColumns) << false
                                                << QStringLiteral("Results\tQuery                           \t\r\n"
                                                                  "1001   \tOrder: (?<Order>\\d+)            \t\r\n"
                                                                  "B      \tGrade: (?<Grade>[A-F](, [A-F])?)\t\r\n"
                                                                  "A, C   \tGrade: (?<Grade>[A-F](, [A-F])?)\t\r\n");
}

void TestResultsArrangement::savesFollowTheArrangementShown()
{
    QFETCH(int, format);
    QFETCH(bool, perFile);
    QFETCH(QString, expected);
    Fixture f;
    f.addFile(QStringLiteral("a.txt"), "Order: 1001 Grade: B");
    f.addFile(QStringLiteral("b.txt"), "none");
    // The optional ", [A-F]" lets one match take "A, C", which ${Grade} keeps as a single value.
    f.addFile(QStringLiteral("c.txt"), "Grade: A, C");
    f.addQuery(QStringLiteral("Order: (?<Order>\\d+)"), QStringLiteral("$1"));
    f.addQuery(QStringLiteral("Grade: (?<Grade>[A-F](, [A-F])?)"), QStringLiteral("${Grade}"));
    // Query is shown only in the per-match list; the table saves have no Query column.
    f.show({Extra::Query});
    f.run.start();
    // Per-file is chosen after the run; the table was filled anyway, so either arrangement can be
    // saved.
    f.arrangement.setPerFile(perFile);
    const QString path = f.dir.filePath(QStringLiteral("out"));
    // Whatever shown() returns is what gets saved, so the format follows the arrangement in view.
    QVERIFY(writeListFile(f.arrangement.shown(), path, ListFileFormat(format), nullptr, {}, f.errors));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QString wanted = expected;
    wanted.replace(QStringLiteral("{0}"), f.file(0)).replace(QStringLiteral("{2}"), f.file(2));
    QCOMPARE(QString::fromUtf8(written.readAll()), wanted);
}

QTEST_GUILESS_MAIN(TestResultsArrangement)
#include "tst_ResultsArrangement.moc"
