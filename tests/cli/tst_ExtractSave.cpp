// "quarrow extract --save FILE": the rows also go to FILE as the padded-column text of the results list.

#include "support/QuarrowProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs the program in a temporary folder and checks its standard output, standard error, exit
// status and the file that --save wrote.
class TestExtractSave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void save_data();
    void save();

private:
    // One folder serves every row. in.txt is written once, and each row saves under its own name,
    // so no row sees another row's file.
    QTemporaryDir m_dir;
};

void TestExtractSave::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile input(m_dir.filePath(QStringLiteral("in.txt")));
    QVERIFY(input.open(QIODevice::WriteOnly));
    // The number 1 appears twice, which lets the rows test duplicates. "Caf\xC3\xA9" is one UTF-8
    // character longer than its ASCII prefix, which lets them test widths.
    input.write("alpha 1 beta 22 gamma 333 and 1 again, Caf\xC3\xA9 9");
}

void TestExtractSave::save_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("saved"); // the file --save names, relative to the fixture folder
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("status");

    const QByteArray numbers("1\n22\n333\n9\n");
    // Each saved line is padded to the widest cell and ends in a tab and CRLF. "Results" is 7
    // characters wide, so "1" gets 6 spaces.
    QTest::newRow("padded under the heading, duplicates left out")
        << strings({"extract", "-e", "\\d+", "--save", "a.txt", "in.txt"}) << QStringLiteral("a.txt")
        << QByteArray("Results\t\r\n1      \t\r\n22     \t\r\n333    \t\r\n9      \t\r\n") << numbers << QByteArray()
        << 0;
    QTest::newRow("duplicates kept, written as --save=FILE")
        << strings({"extract", "--keep-duplicates", "-e", "\\b\\d{1,2}\\b", "--save=b.txt", "in.txt"})
        << QStringLiteral("b.txt") << QByteArray("Results\t\r\n1      \t\r\n22     \t\r\n1      \t\r\n9      \t\r\n")
        << QByteArray("1\n22\n1\n9\n") << QByteArray() << 0;
    // The widest row is "in.txt:Caf\xC3\xA9": 11 characters but 12 bytes. So "Results" gets 4
    // spaces, "in.txt:333" gets 1, and the Café row gets none.
    QTest::newRow("rows longer than the heading, widths in characters")
        << strings({"extract", "--with-filename", "-e", "Caf.|333", "--save", "c.txt", "in.txt"})
        << QStringLiteral("c.txt") << QByteArray("Results    \t\r\nin.txt:333 \t\r\nin.txt:Caf\xC3\xA9\t\r\n")
        << QByteArray("in.txt:333\nin.txt:Caf\xC3\xA9\n") << QByteArray() << 0;
    // With no match the exit status is 1, yet the file is still written with the heading.
    QTest::newRow("no match: the heading alone")
        << strings({"extract", "-e", "zebra", "--save", "d.txt", "in.txt"}) << QStringLiteral("d.txt")
        << QByteArray("Results\t\r\n") << QByteArray() << QByteArray() << 1;
    // in.txt is a regular file, so no path beneath it can be made. An empty content makes save()
    // check that nothing was created.
    QTest::newRow("a file that cannot be made")
        << strings({"extract", "-e", "\\d+", "--save", "in.txt/e.txt", "in.txt"}) << QStringLiteral("in.txt/e.txt")
        << QByteArray() << QByteArray() << QByteArray("quarrow: Cannot create in.txt/e.txt: Not a directory\n") << 2;
    // An empty saved name makes save() stop after checking the streams and the status.
    QTest::newRow("--save needs a value")
        << strings({"extract", "-e", "\\d+", "in.txt", "--save"}) << QString() << QByteArray() << QByteArray()
        << QByteArray("quarrow: option --save needs a value\nTry 'quarrow --help' for more.\n") << 2;
}

void TestExtractSave::save()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, saved);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, status);

    const ProcessOutcome outcome = runQuarrow(arguments, m_dir.path(), m_dir.path());
    QCOMPARE(outcome.err, err);
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.status, status);
    if (saved.isEmpty())
        return;
    QFile file(m_dir.filePath(saved));
    // Rows that expect no content only check that the file does not exist.
    if (content.isEmpty()) {
        QVERIFY(!file.exists());
        return;
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

QTEST_GUILESS_MAIN(TestExtractSave)
#include "tst_ExtractSave.moc"
