/*
 * Checks the padded-column text export of an IndexedRowList. Each line holds every cell
 * left-justified to its column's width, each followed by a tab, and the line ends in CR LF. Lists
 * are built with fill and written either into a QBuffer, through exportToBuffer or the buffer
 * overload of writePaddedColumns, or to a path through the path overload; the bytes are then
 * compared whole. RecordingProgress and RecordingErrorReport record what the export shows and
 * reports, and expectedStates builds the progress record a run must leave. The yield callback
 * serves both to count calls and to change the list during an export, and the file tests use real
 * files, FIFOs, unwritable folders and a lowered file-size limit inside temporary folders.
 */
#include "lists/IndexedRowList.h"
#include "lists/ListTextExport.h"
#include "support/Fakes.h"
#include "support/PermissionsBindRoot.h"
#include "support/RecordingProgress.h"
#include "support/TestFiles.h"

#include <csignal>
#include <fcntl.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Rows = QList<QStringList>;

namespace {
// The location every failure report from the path overload must carry; both failure tests compare
// it as given.
const QString kLocation = QStringLiteral("in Halvex2021/08/31.Main.SaveListviewProperlySpaced ");

// A list with the given headings; each row is its cells, first cell first.
void fill(IndexedRowList& list, const QStringList& headings, const Rows& rows)
{
    for (const QString& heading : headings)
        list.addColumn(heading);
    // Cells after the first go in as sub-items, so a row with fewer cells than headings has its
    // later cells absent, and the export writes those as empty padded cells.
    for (const QStringList& cells : rows)
        list.append(cells.value(0), cells.mid(1));
}

// Writes the list into an in-memory buffer under the name out.txt and returns the bytes. A report
// does not fail the test here; it only warns, so the byte comparison is what fails.
QByteArray exportToBuffer(const IndexedRowList& list, ProgressDisplay* progress = nullptr,
                          const YieldFunction& yield = {})
{
    RecordingErrorReport errors;
    QBuffer buffer;
    writePaddedColumns(list, buffer, QStringLiteral("out.txt"), progress, yield, errors);
    if (!errors.reports.isEmpty())
        qWarning() << "unexpected report:" << errors.reports.first().description;
    return buffer.data();
}

// Builds the exact progress record of a run. It starts with three opening steps at 1, 10 and 20,
// each followed by the writing text with the file's last path part. Then come rowStates, then the
// closing 100, Done., the reset to 0 and the bar's idle text. An empty rowStates gives the record
// of a run that wrote no rows or failed before reaching them.
QStringList expectedStates(const QString& filePart, const QStringList& rowStates)
{
    const QString writing = QStringLiteral("text Writing file: ") + filePart;
    QStringList states{QStringLiteral("value 1"),  writing, QStringLiteral("value 10"), writing,
                       QStringLiteral("value 20"), writing};
    states << rowStates;
    states << QStringLiteral("value 100") << QStringLiteral("text Done.") << QStringLiteral("value 0")
           << QStringLiteral("text Progress Bar");
    return states;
}
} // namespace

class TestListTextExport : public QObject {
    Q_OBJECT
private slots:
    void writesPaddedColumns_data();
    void writesPaddedColumns();
    void matchesLineByLineBuildAcrossBlocks();
    void progressStates_data();
    void progressStates();
    void progressTextEveryThousandRows();
    void rowProgressValue_data();
    void rowProgressValue();
    void yieldsBeforeEveryCellRowAndProgressStep();
    void cellGrownMeanwhileIsWrittenWhole();
    void rowsRemovedMeanwhileEndTheFile();
    void replacesAnExistingFile();
    void writesIntoAPipeInPlace();
    void reportsAPipeNobodyReadsWithoutWaiting();
    void failedCreateGivesOneReport_data();
    void failedCreateGivesOneReport();
    void failedWriteKeepsTheOlderFile();
};

void TestListTextExport::writesPaddedColumns_data()
{
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QByteArray>("expected");

    // Widths: column one is max(1, 1, 2) = 2 and column two is max(4, 4, 1) = 4. Every cell, the
    // last on a line too, is padded to its width before its tab.
    QTest::newRow("worked example") << QStringList{QStringLiteral("A"), QStringLiteral("Name")}
                                    << Rows{{QStringLiteral("x"), QStringLiteral("long")},
                                            {QStringLiteral("yy"), QStringLiteral("z")}}
                                    << QByteArray("A \tName\t\r\nx \tlong\t\r\nyy\tz   \t\r\n");
    QTest::newRow("empty list: the heading line alone")
        << QStringList{QStringLiteral("Results")} << Rows{} << QByteArray("Results\t\r\n");
    const QString thirty(30, QLatin1Char('q'));
    // The heading is 24 units and the longest row is 30, so the width is 30: six blanks follow the
    // heading, 28 follow ab and none follow the row of thirty q.
    QTest::newRow("a row longer than the heading widens the column")
        << QStringList{QStringLiteral("Regex Queries To Execute")} << Rows{{QStringLiteral("ab")}, {thirty}}
        << (QByteArray("Regex Queries To Execute      \t\r\n") + "ab" + QByteArray(28, ' ') + "\t\r\n" +
            thirty.toLatin1() + "\t\r\n");
    // The width is 7 from the heading alone, so abc gets four blanks and the empty cell becomes
    // seven blanks.
    QTest::newRow("heading is the longest: no blank after it")
        << QStringList{QStringLiteral("Results")} << Rows{{QStringLiteral("abc")}, {QStringLiteral("")}}
        << QByteArray("Results\t\r\nabc    \t\r\n       \t\r\n");
    // é and € are one UTF-16 unit each, the emoji two: width 4 here, not 3 characters nor 9 bytes.
    QTest::newRow("widths in UTF-16 units, text in UTF-8")
        << QStringList{QStringLiteral("ab")} << Rows{{QString::fromUtf8("é€😀")}, {QStringLiteral("x")}}
        << QByteArray("ab  \t\r\n\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\t\r\nx   \t\r\n");
    // The cell is six UTF-16 units long, so the heading is padded to six, and the tab and CR LF
    // inside the cell are copied as their bytes.
    QTest::newRow("tabs and line breaks inside a cell go in unchanged")
        << QStringList{QStringLiteral("H")} << Rows{{QStringLiteral("a\tb\r\nc")}}
        << QByteArray("H     \t\r\na\tb\r\nc\t\r\n");
    QTest::newRow("leading and trailing blanks are kept")
        << QStringList{QStringLiteral("H")} << Rows{{QStringLiteral(" a ")}} << QByteArray("H  \t\r\n a \t\r\n");
    QTest::newRow("a second column wider than its heading and the first column")
        << QStringList{QStringLiteral("Results"), QStringLiteral("Src")}
        << Rows{{QStringLiteral("ab"), QStringLiteral("a much longer cell")},
                {QStringLiteral("abcdefgh"), QStringLiteral("x")}}
        << QByteArray("Results \tSrc               \t\r\n"
                      "ab      \ta much longer cell\t\r\n"
                      "abcdefgh\tx                 \t\r\n");
    // A cell one unit over kWidestPaddedCell is left out of the width. The column keeps width 2
    // from ab, and the long cell is written whole with no padding.
    const QString wide(kWidestPaddedCell + 1, QLatin1Char('w'));
    QTest::newRow("a cell over the widest padded cell does not widen its column")
        << QStringList{QStringLiteral("H")} << Rows{{QStringLiteral("ab")}, {wide}, {QStringLiteral("c")}}
        << (QByteArray("H \t\r\nab\t\r\n") + wide.toLatin1() + "\t\r\nc \t\r\n");
    // A cell of exactly kWidestPaddedCell still counts, so the heading and c are both padded out
    // to that width.
    const QString widest(kWidestPaddedCell, QLatin1Char('w'));
    QTest::newRow("a cell of the widest padded cell still widens it")
        << QStringList{QStringLiteral("H")} << Rows{{widest}, {QStringLiteral("c")}}
        << (QByteArray("H") + QByteArray(kWidestPaddedCell - 1, ' ') + "\t\r\n" + widest.toLatin1() + "\t\r\nc" +
            QByteArray(kWidestPaddedCell - 1, ' ') + "\t\r\n");
    // The lone high surrogate and x make two units, giving width 2. The lone half is written as
    // the three UTF-8 bytes of U+FFFD.
    QTest::newRow("half a surrogate pair is written as U+FFFD, as on standard output")
        << QStringList{QStringLiteral("H")} << Rows{{QString(QChar(0xD83D)) + QLatin1Char('x')}}
        << QByteArray("H \t\r\n\xef\xbf\xbdx\t\r\n");
    // Column B's width is 3, from two; the row that has only its text gets three blanks in that
    // column.
    QTest::newRow("a row without its sub-item has an empty cell")
        << QStringList{QStringLiteral("A"), QStringLiteral("B")}
        << Rows{{QStringLiteral("one"), QStringLiteral("two")}, {QStringLiteral("x")}}
        << QByteArray("A  \tB  \t\r\none\ttwo\t\r\nx  \t   \t\r\n");
}

void TestListTextExport::writesPaddedColumns()
{
    QFETCH(QStringList, headings);
    QFETCH(Rows, rows);
    QFETCH(QByteArray, expected);
    IndexedRowList list;
    fill(list, headings, rows);
    QCOMPARE(exportToBuffer(list), expected);
}

// The lines are gathered and written in blocks; the bytes must not depend on where a block ends.
void TestListTextExport::matchesLineByLineBuildAcrossBlocks()
{
    IndexedRowList list;
    list.addColumn(QStringLiteral("Results"));
    list.addColumn(QStringLiteral("Second"));
    QStringList texts;
    // Each row's text adds row % 37 copies of one of é, ê or ë, which are one UTF-16 unit but two
    // UTF-8 bytes each, so widths and byte counts differ. The sub-item adds row % 11 letters.
    for (int row = 0; row < 40000; ++row)
        list.append(QStringLiteral("row %1 ").arg(row) + QString(row % 37, QChar(0x00e9 + row % 3)),
                    {QString(row % 11, QLatin1Char('z'))});
    // The widths start at the heading lengths, 7 for Results and 6 for Second, and grow with every
    // cell, the same way the export measures them.
    qsizetype first = 7;
    qsizetype second = 6;
    for (int row = 0; row < list.count(); ++row) {
        first = std::max(first, list.text(row).size());
        second = std::max(second, list.subItem(row, 1).size());
    }
    const auto line = [&](const QString& a, const QString& b) {
        return (a.leftJustified(first) + QLatin1Char('\t') + b.leftJustified(second) + QStringLiteral("\t\r\n"))
            .toUtf8();
    };
    QByteArray expected = line(QStringLiteral("Results"), QStringLiteral("Second"));
    for (int row = 0; row < list.count(); ++row)
        expected += line(list.text(row), list.subItem(row, 1));
    // 3 × 2^18 is 786,432 bytes.
    QVERIFY(expected.size() > 3 * (1 << 18)); // several blocks
    QCOMPARE(exportToBuffer(list), expected);
}

void TestListTextExport::progressStates_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("expected");

    // The writing text uses only the part after the last slash, out.txt here.
    QTest::newRow("empty list") << 0 << QStringLiteral("/tmp/some/where/out.txt")
                                << expectedStates(QStringLiteral("out.txt"), {});
    // With four rows, each row adds its quarter: 25, 50, 75 and 100.
    QTest::newRow("four rows") << 4 << QStringLiteral("/tmp/list.txt")
                               << expectedStates(QStringLiteral("list.txt"),
                                                 {QStringLiteral("value 25"), QStringLiteral("value 50"),
                                                  QStringLiteral("value 75"), QStringLiteral("value 100")});
    QTest::newRow("a name without a separator is used whole")
        << 1 << QStringLiteral("plain.txt")
        << expectedStates(QStringLiteral("plain.txt"), {QStringLiteral("value 100")});
}

void TestListTextExport::progressStates()
{
    QFETCH(int, rows);
    QFETCH(QString, fileName);
    QFETCH(QStringList, expected);
    IndexedRowList list;
    list.addColumn(QStringLiteral("Results"));
    for (int row = 0; row < rows; ++row)
        list.append(QString::number(row));
    RecordingProgress progress;
    RecordingErrorReport errors;
    QBuffer buffer;
    writePaddedColumns(list, buffer, fileName, &progress, {}, errors);
    QCOMPARE(progress.states, expected);
    QVERIFY(errors.reports.isEmpty());
}

void TestListTextExport::progressTextEveryThousandRows()
{
    IndexedRowList list;
    list.addColumn(QStringLiteral("Results"));
    for (int row = 0; row < 2500; ++row)
        list.append(QStringLiteral("r"));
    RecordingProgress progress;
    RecordingErrorReport errors;
    QBuffer buffer;
    writePaddedColumns(list, buffer, QStringLiteral("/x/f.txt"), &progress, {}, errors);
    QStringList texts;
    for (const QString& state : std::as_const(progress.states))
        if (state.startsWith(QStringLiteral("text ")))
            texts << state;
    const QString writing = QStringLiteral("text Writing file: f.txt");
    // The three plain writing texts come from the opening steps. The row count joins the text only
    // at rows 1000 and 2000, and the Done. text and the idle text close the run.
    QCOMPARE(texts, (QStringList{writing, writing, writing, writing + QStringLiteral(" (1000)"),
                                 writing + QStringLiteral(" (2000)"), QStringLiteral("text Done."),
                                 QStringLiteral("text Progress Bar")}));
    // Row 1000's value is (1000 + 1) / 2500 x 100 = 40.04, shown as 40; the text changes while it shows.
    const qsizetype at1000 = progress.states.indexOf(writing + QStringLiteral(" (1000)"));
    // The value step comes just before the text change, so the record shows 40 and then the new
    // text.
    QCOMPARE(progress.states.at(at1000 - 1), QStringLiteral("value 40"));
    QCOMPARE(progress.states.at(progress.states.indexOf(QStringLiteral("text Done.")) - 1),
             QStringLiteral("value 100"));
}

// The table's values fit (row + total / 2000 in whole numbers) / total × 100. For example, 1 of
// 5000 gives (1 + 2) / 5000 × 100 = 0.06, 5000 of 5000 gives 5002 / 5000 × 100 = 100.04, and 1 of
// 1,000,000 gives 501 / 1,000,000 × 100 = 0.0501. Below 2000 rows the added part is 0.
void TestListTextExport::rowProgressValue_data()
{
    QTest::addColumn<qint64>("row");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("shown");

    QTest::newRow("1 of 4") << qint64{1} << qint64{4} << 25.0 << 25;
    QTest::newRow("4 of 4") << qint64{4} << qint64{4} << 100.0 << 100;
    // 1 / 1999 × 100 is about 0.05, which is shown as 0.
    QTest::newRow("1 of 1999: no offset below 2000") << qint64{1} << qint64{1999} << 100.0 / 1999 << 0;
    QTest::newRow("1 of 5000: offset 2") << qint64{1} << qint64{5000} << 0.06 << 0;
    QTest::newRow("5000 of 5000 runs past 100") << qint64{5000} << qint64{5000} << 100.04 << 100;
    QTest::newRow("29 of 100 shows 29") << qint64{29} << qint64{100} << 29.0 << 29;
    QTest::newRow("2499 of 5000 rounds up") << qint64{2499} << qint64{5000} << 50.02 << 50;
    QTest::newRow("1 of 1,000,000") << qint64{1} << qint64{1000000} << 0.0501 << 0;
}

void TestListTextExport::rowProgressValue()
{
    QFETCH(qint64, row);
    QFETCH(qint64, total);
    QFETCH(double, value);
    QFETCH(int, shown);
    // The leading :: reaches the free function rather than this test slot of the same name.
    const double computed = ::rowProgressValue(row, total);
    // The computed value must be within 1e-9 of the table's value; on failure the message shows it
    // to 17 digits.
    QVERIFY2(qAbs(computed - value) < 1e-9, qPrintable(QString::number(computed, 'g', 17)));
    // shown is the whole number the bar receives: 100.04 is shown as 100, 40.04 as 40 and 0.06 as
    // 0.
    QCOMPARE(shownProgressValue(computed), shown);
}

// The window stays live: the yield comes before every cell of both passes, before every row and on both
// sides of every progress step.
void TestListTextExport::yieldsBeforeEveryCellRowAndProgressStep()
{
    IndexedRowList list;
    fill(list, {QStringLiteral("A"), QStringLiteral("B")},
         {{QStringLiteral("1"), QStringLiteral("2")}, {QStringLiteral("3")}, {QStringLiteral("4")}});
    const int columns = 2;
    const int rows = 3;
    int yields = 0;
    const YieldFunction count = [&yields] { ++yields; };

    exportToBuffer(list, nullptr, count);
    // Without progress: 2 × 3 + 2 + 3 × (1 + 2) = 17 yields.
    QCOMPARE(yields, columns * rows + columns + rows * (1 + columns));

    yields = 0;
    RecordingProgress progress;
    exportToBuffer(list, &progress, count);
    // With progress, the three opening steps add two yields each and every row adds two more: 6 +
    // 6 + 2 + 3 × 5 = 29.
    QCOMPARE(yields, 3 * 2 + columns * rows + columns + rows * (1 + columns + 2));
}

void TestListTextExport::cellGrownMeanwhileIsWrittenWhole()
{
    IndexedRowList list;
    fill(list, {QStringLiteral("H")}, {{QStringLiteral("ab")}, {QStringLiteral("abcd")}});
    RecordingProgress progress;
    bool changed = false;
    // Acts once, at the first yield after progress reaches 20, and grows row 0 from two units to
    // eight.
    const YieldFunction growFirstRow = [&] {
        if (progress.value == 20 && !changed) {
            changed = true;
            list.setText(0, QStringLiteral("abcdefgh"));
        }
    };
    // The width stays 4, from abcd, so the heading is padded to 4 while the grown row is written
    // in full, longer than its column.
    QCOMPARE(exportToBuffer(list, &progress, growFirstRow), QByteArray("H   \t\r\nabcdefgh\t\r\nabcd\t\r\n"));
}

void TestListTextExport::rowsRemovedMeanwhileEndTheFile()
{
    IndexedRowList list;
    fill(list, {QStringLiteral("H"), QStringLiteral("I")},
         {{QStringLiteral("a"), QStringLiteral("1")},
          {QStringLiteral("b"), QStringLiteral("2")},
          {QStringLiteral("c"), QStringLiteral("3")}});
    RecordingProgress progress;
    int yieldsAtTwenty = 0;
    // Rows 2 and 3 go after row 2's first cell was read: the yields are the one after the 20 step, row 1's
    // five (row, two cells, two around its progress), then row 2's row yield, its first cell's, its second's.
    const YieldFunction removeLater = [&] {
        // Yields that come before the 20 step are not counted.
        if (progress.value < 20)
            return;
        // The ninth counted yield removes the rows at indices 1 and 2, which hold b and c.
        if (++yieldsAtTwenty == 1 + 5 + 3)
            list.removeRows({1, 2});
    };
    RecordingErrorReport errors;
    QBuffer buffer;
    writePaddedColumns(list, buffer, QStringLiteral("out.txt"), &progress, removeLater, errors);
    // Only the heading and row a are written, each column 1 wide, and the run ends with no report.
    QCOMPARE(buffer.data(), QByteArray("H\tI\t\r\na\t1\t\r\n"));
    QVERIFY(errors.reports.isEmpty());
    // Even though the run ended early, the bar is still reset to 0 and its idle text.
    QCOMPARE(progress.states.mid(progress.states.size() - 2),
             (QStringList{QStringLiteral("value 0"), QStringLiteral("text Progress Bar")}));
}

void TestListTextExport::replacesAnExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // A 1000-byte file already stands at the path.
    writeFile(path, QByteArray(1000, 'o'));
    IndexedRowList list;
    fill(list, {QStringLiteral("Results")}, {{QStringLiteral("new")}});
    RecordingErrorReport errors;
    QVERIFY(writePaddedColumns(list, path, nullptr, {}, errors));
    QVERIFY(errors.reports.isEmpty());
    QCOMPARE(readFile(path), QByteArray("Results\t\r\nnew    \t\r\n"));
    // Afterwards the folder, hidden entries included, holds out.txt alone, so nothing else is left
    // beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.txt")});
}

// Replacing a FIFO (or /dev/stdout) by a regular file would lose the text for its reader.
void TestListTextExport::writesIntoAPipeInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Held open for both ends, so that neither the reader nor the save blocks and the reader sees the end
    // once this is closed after the save, even if the save wrongly went elsewhere.
    const int holder = ::open(QFile::encodeName(path).constData(), O_RDWR);
    QVERIFY(holder >= 0);
    // Opening the read end does not block, because the holder already has the FIFO open for
    // writing.
    const int readEnd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    QVERIFY(readEnd >= 0);
    QByteArray received;
    // Reads until end of file, which comes only once every write end, the holder's included, is
    // closed.
    std::thread reader([&] {
        char block[4096];
        for (ssize_t got; (got = ::read(readEnd, block, sizeof block)) > 0;)
            received.append(block, got);
        ::close(readEnd);
    });
    IndexedRowList list;
    fill(list, {QStringLiteral("Results")}, {{QStringLiteral("row")}});
    RecordingErrorReport errors;
    writePaddedColumns(list, path, nullptr, {}, errors);
    ::close(holder);
    reader.join();
    QVERIFY(errors.reports.isEmpty());
    QCOMPARE(received, QByteArray("Results\t\r\nrow    \t\r\n"));
    // The path is still not a regular file: the FIFO was written into, not replaced.
    QVERIFY(!QFileInfo(path).isFile());
}

void TestListTextExport::reportsAPipeNobodyReadsWithoutWaiting()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    IndexedRowList list;
    fill(list, {QStringLiteral("Results")}, {{QStringLiteral("row")}});
    RecordingErrorReport errors;
    // Waiting for a reader would hang here for ever.
    writePaddedColumns(list, path, nullptr, {}, errors);
    // Exactly one report is made, and its text names the path.
    QCOMPARE(errors.reports.size(), 1);
    QCOMPARE(errors.reports.first().description,
             QStringLiteral("Cannot write %1: no program is reading from this pipe (FIFO)").arg(path));
    QVERIFY(!QFileInfo(path).isFile());
}

void TestListTextExport::failedCreateGivesOneReport_data()
{
    QTest::addColumn<QString>("relativePath");
    // These are three ways creating the file fails: no parent folder, a regular file standing
    // where the folder should be, and a folder with only read and search rights for its owner.
    QTest::newRow("missing folder") << QStringLiteral("missing/out.txt");
    QTest::newRow("a regular file as folder") << QStringLiteral("plain.txt/out.txt");
    QTest::newRow("read-only folder") << QStringLiteral("readonly/out.txt");
}

void TestListTextExport::failedCreateGivesOneReport()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    // plain.txt is the parent in the second case, and its contents must be kept.
    writeFile(dir.filePath(QStringLiteral("plain.txt")), "keep");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("readonly")));
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("readonly")), QFile::ReadOwner | QFile::ExeOwner));

    IndexedRowList list;
    fill(list, {QStringLiteral("Results")}, {{QStringLiteral("a")}, {QStringLiteral("b")}});
    RecordingProgress progress;
    RecordingErrorReport errors;
    {
        // Held only around the export, so it ends before the checks below; the test requires it to
        // work.
        const PermissionsBindRoot readOnly;
        QVERIFY(readOnly.works());
        QVERIFY(!writePaddedColumns(list, dir.filePath(relativePath), &progress, {}, errors));
    }

    QCOMPARE(errors.reports.size(), 1);
    QCOMPARE(errors.reports.first().location, kLocation);
    QCOMPARE(errors.reports.first().line, 106);
    QVERIFY(!errors.reports.first().description.isEmpty());
    // The record holds the opening steps and the close but no row steps, so the bar is reset even
    // when creating the file fails.
    QCOMPARE(progress.states, expectedStates(QStringLiteral("out.txt"), {}));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("plain.txt"))), QByteArray("keep"));
    // No file is left at the target path.
    QVERIFY(!QFile::exists(dir.filePath(relativePath)));
    // Gives the read-only folder its write right back at the end.
    QFile::setPermissions(dir.filePath(QStringLiteral("readonly")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A write that fails half-way (here: past the file-size limit, which binds root as well) must not leave a
// truncated file in place of the older one.
void TestListTextExport::failedWriteKeepsTheOlderFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.txt"));
    const QByteArray older("older contents\r\n");
    writeFile(path, older);
    IndexedRowList list;
    list.addColumn(QStringLiteral("Results"));
    // The longest row, ending in 19999, is 33 units, so each line is 36 bytes. That makes the file
    // about 720,000 bytes, far past the 64 KiB limit.
    for (int row = 0; row < 20000; ++row)
        list.append(QStringLiteral("a result row of some length %1").arg(row));

    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The limit's signal is ignored, so going past the limit makes the write fail with an error
    // instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, to 65,536 bytes.
    small.rlim_cur = 64 * 1024;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);

    RecordingProgress progress;
    RecordingErrorReport errors;
    const bool written = writePaddedColumns(list, path, &progress, {}, errors);

    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit is restored just above and the old handler comes back here, both before any check
    // can end the test.
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QCOMPARE(errors.reports.size(), 1);
    QCOMPARE(errors.reports.first().location, kLocation);
    // The older contents are intact and no other file, hidden ones included, is left in the
    // folder.
    QCOMPARE(readFile(path), older);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("results.txt")});
    // Every row is processed before the failure shows, so the record ends at 100 and Done. before
    // the reset.
    QCOMPARE(progress.states.mid(progress.states.size() - 4),
             (QStringList{QStringLiteral("value 100"), QStringLiteral("text Done."), QStringLiteral("value 0"),
                          QStringLiteral("text Progress Bar")}));
}

QTEST_MAIN(TestListTextExport)
#include "tst_ListTextExport.moc"
