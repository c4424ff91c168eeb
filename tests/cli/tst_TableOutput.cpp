// "quarrow extract --table": one row per file with a column per query, as tab-separated text, CSV, JSON and a
// workbook, from the real program over report files.

#include "support/QuarrowProcess.h"
#include "support/WorkbookReading.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestTableOutput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void table_data();
    void table();
    void workbook();
    void refusedWith_data();
    void refusedWith();

private:
    // Both folders handed to runQuarrow are m_dir, where initTestCase writes the reports that the
    // cases name by bare file name.
    ProcessOutcome run(const QStringList& arguments) { return runQuarrow(arguments, m_dir.path(), m_dir.path()); }
    QTemporaryDir m_dir;
};

void TestTableOutput::initTestCase()
{
    // Three reports: one row of each query; a query found twice (once more again, left out) beside one
    // found once; nothing of either.
    const QList<QPair<const char*, QByteArray>> files{
        {"r1.txt", "Order: A-100\nGrade: 3\nQuality: good\n"},
        {"r2.txt", "Grade: 5\nOrder: B-200\nGrade: 4\nGrade: 5\n"},
        {"r3.txt", "nothing to see\n"},
    };
    // Each QFile closes at the end of its loop pass, so the reports are complete before any case
    // runs.
    for (const auto& [name, text] : files) {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
}

// Arguments after the queries and files, then what is printed.
void TestTableOutput::table_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");

    // A named group names its column; a query without one is its own heading.
    const QStringList named = strings({"-e", "Order: (?<order>\\S+)", "-e", "Grade: \\d"});
    const QStringList files = strings({"r1.txt", "r2.txt", "r3.txt"});
    // In the C++ literal, "\\\\d" is two backslashes. The tab-separated heading therefore doubles
    // the query's backslash, while CSV prints it once. r3.txt matches nothing and gets no row at
    // all.
    QTest::newRow("tab-separated") << named + files
                                   << QByteArray("path\torder\tGrade: \\\\d\n"
                                                 "r1.txt\tOrder: A-100\tGrade: 3\n"
                                                 "r2.txt\tOrder: B-200\tGrade: 5; Grade: 4\n");
    QTest::newRow("csv") << named + files + strings({"--csv"})
                         << QByteArray("path,order,Grade: \\d\r\n"
                                       "r1.txt,Order: A-100,Grade: 3\r\n"
                                       "r2.txt,Order: B-200,Grade: 5; Grade: 4\r\n");
    // Each file becomes one JSON object per line. The query text used as a key has its backslash
    // escaped as JSON requires.
    QTest::newRow("json") << named + files + strings({"--json"})
                          << QByteArray(
                                 "{\"path\":\"r1.txt\",\"order\":\"Order: A-100\",\"Grade: \\\\d\":\"Grade: 3\"}\n"
                                 "{\"path\":\"r2.txt\",\"order\":\"Order: B-200\",\"Grade: \\\\d\":"
                                 "\"Grade: 5; Grade: 4\"}\n");
    // With -r "$1", each cell holds only group 1. Rows follow the order the files are given (r3,
    // r2, r1), and r3 is again left out.
    QTest::newRow("template, files in list order")
        << strings({"-r", "$1", "-e", "Order: (\\S+)", "-e", "Grade: (\\d)", "r3.txt", "r2.txt", "r1.txt"})
        << QByteArray("path\tOrder: (\\\\S+)\tGrade: (\\\\d)\nr2.txt\tB-200\t5; 4\nr1.txt\tA-100\t3\n");
    QTest::newRow("a query with no row in a file leaves its cell empty")
        << strings({"-e", "Quality: \\w+", "-e", "Order: \\S+", "r1.txt", "r2.txt"})
        << QByteArray(
               "path\tQuality: \\\\w+\tOrder: \\\\S+\nr1.txt\tQuality: good\tOrder: A-100\nr2.txt\t\tOrder: B-200\n");
}

void TestTableOutput::table()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    // "extract --table" is put before each case's own arguments.
    const ProcessOutcome outcome = run(strings({"extract", "--table"}) + arguments);
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.status, 0);
}

void TestTableOutput::workbook()
{
    const QString xlsx = m_dir.filePath(QStringLiteral("table.xlsx"));
    const ProcessOutcome outcome = run(strings({"extract", "--table", "-e", "Order: (?<order>\\S+)", "-e", "Grade: \\d",
                                                "--xlsx", "table.xlsx", "r1.txt", "r2.txt", "r3.txt"}));
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    // cellTexts lists the cells row by row, heading first. The backslash appears once here, as in
    // CSV, and r3.txt again has no row.
    QCOMPARE(
        cellTexts(xlsx),
        QStringList({QStringLiteral("path"), QStringLiteral("order"), QStringLiteral("Grade: \\d"),
                     QStringLiteral("r1.txt"), QStringLiteral("Order: A-100"), QStringLiteral("Grade: 3"),
                     QStringLiteral("r2.txt"), QStringLiteral("Order: B-200"), QStringLiteral("Grade: 5; Grade: 4")}));
}

void TestTableOutput::refusedWith_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("err");
    // The refusal names both options, and the "save" case also points to the formats that do work
    // with --table.
    QTest::newRow("count") << strings({"-c"}) << QByteArray("quarrow: --table cannot be used with --count\n");
    QTest::newRow("save") << strings({"--save", "t.txt"})
                          << QByteArray("quarrow: --table cannot be used with --save (use --csv, --json or --xlsx)\n");
}

void TestTableOutput::refusedWith()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, err);
    const ProcessOutcome outcome = run(strings({"extract", "--table", "-e", "x"}) + arguments + strings({"r1.txt"}));
    // Only the start is compared, so text printed after the error line does not matter.
    QVERIFY2(outcome.err.startsWith(err), outcome.err.constData());
    QCOMPARE(outcome.status, 2);
    // t.txt must not exist, which shows the refusal happens before the --save file is created.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("t.txt"))));
}

QTEST_GUILESS_MAIN(TestTableOutput)
#include "tst_TableOutput.moc"
