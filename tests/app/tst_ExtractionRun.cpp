#include "app/ExtractionRun.h"
#include "app/SearchFailureReport.h"
#include "kernel/MousePointer.h"
#include "lists/IndexedRowList.h"
#include "regex/Pcre2RegexEngine.h"
#include "rows/ListPrinter.h"
#include "support/Fakes.h"
#include "support/RecordingProgress.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kRunLocation = QStringLiteral("in Halvex2021/08/31.Form1.PushButton8_Click ");
const QString kReaderLocation = QStringLiteral("in Halvex2021/08/31.Main.ReadFileToStringFSO ");

// Forwards to the window's printer and keeps a trace of what the run did to the list besides appending.
class TracingPrinter final : public RowPrinter, public SeenRows {
public:
    TracingPrinter(IndexedRowList& results, QStringList& trace)
        : m_printer(results)
        , m_results(results)
        , m_trace(trace)
    {
    }
    bool admit(QStringView row) override
    {
        [&] { QVERIFY(!m_results.updatesEnabled()); }(); // rows arrive only while the list is switched off
        return m_printer.admit(row);
    }
    void print(const Row& row) override
    {
        QVERIFY(!m_results.updatesEnabled());
        m_printer.print(row);
    }
    void beginBatch() override
    {
        m_trace << QStringLiteral("updates off");
        m_printer.beginBatch();
    }
    void endBatch() override
    {
        m_trace << QStringLiteral("updates on");
        m_printer.endBatch();
    }

private:
    ListPrinter m_printer;
    IndexedRowList& m_results;
    QStringList& m_trace;
};

class TracingPointer final : public PointerHost {
public:
    explicit TracingPointer(QStringList& trace)
        : m_trace(trace)
    {
    }
    MousePointer mousePointer() const override { return m_pointer; }
    void setMousePointer(MousePointer pointer) override
    {
        m_trace << (pointer == MousePointer::Hourglass ? QStringLiteral("hourglass") : QStringLiteral("default"));
        m_pointer = pointer;
    }

private:
    QStringList& m_trace;
    MousePointer m_pointer = MousePointer::Default;
};

// The window's three lists, the fakes and one run over them; files are written into a temporary folder.
struct Fixture {
    Fixture()
    {
        results.addColumn(QStringLiteral("Results"));
        results.setIndexed(true);
        QObject::connect(&results, &IndexedRowList::headingChanged,
                         [this] { trace << QStringLiteral("heading ") + results.heading(0); });
    }

    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the fixture file");
        return path;
    }
    QString addFile(const QString& name, const QByteArray& content)
    {
        const QString path = writeFile(name, content);
        files.append(path);
        return path;
    }
    QString errorText(const ReportedError& error) const
    {
        return error.location + QStringLiteral("%1 ").arg(error.line) + error.description;
    }
    QStringList errorTexts() const
    {
        QStringList texts;
        for (const ReportedError& error : errors.reports)
            texts << errorText(error);
        return texts;
    }
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < results.count(); ++row)
            texts << results.text(row);
        return texts;
    }

    QTemporaryDir dir;
    IndexedRowList files;
    IndexedRowList queries;
    IndexedRowList results;
    QStringList trace;
    FakeDialogs dialogs;
    RecordingErrorReport errors;
    TracingPointer pointer{trace};
    TracingPrinter printer{results, trace};
    RowOptions options; // the two option boxes
    RecordingProgress progress;
    std::function<void()> onYield;
    int yields = 0;
    Pcre2Limits limits;
    ExtractionRun run{files,
                      queries,
                      results,
                      options,
                      dialogs,
                      errors,
                      pointer,
                      progress,
                      [this] {
                          ++yields;
                          trace << QStringLiteral("yield");
                          if (onYield)
                              onYield();
                      },
                      [this] { return std::make_unique<Pcre2RegexEngine>(limits); },
                      &printer,
                      &printer};
};

QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

QStringList withPaths(QStringList texts, const QStringList& paths)
{
    for (QString& text : texts)
        for (int i = 0; i < paths.size(); ++i)
            text.replace(QStringLiteral("{%1}").arg(i), paths[i]);
    return texts;
}
} // namespace

class TestExtractionRun : public QObject {
    Q_OBJECT
private:
    void addRowCases(int lookAhead);
private slots:
    void rows_data();
    void rows();
    void traceOfARun_data();
    void traceOfARun();
    void lookAheadAgreesOverManyFiles_data();
    void lookAheadAgreesOverManyFiles();
    void stopKeepsTheRowsSoFar_data();
    void stopKeepsTheRowsSoFar();
    void editsDuringARunGiveTheOneThreadRows_data();
    void editsDuringARunGiveTheOneThreadRows();
    void rowRemovedDuringARunCountsAsGone();
    void changesDuringARunApply();
    void queryRowRemovedDuringARun();
    void rowsReachTheViewAtMostTenTimesASecond();
    void outOfMemoryIsToldOnceAndEndsTheRun();
};

// Files (contents; "<missing>" names a file that is not there), queries, the two options, the rows already
// listed, and what the run leaves: the rows, the messages and the error reports ("{i}" is the path of file i).
void TestExtractionRun::rows_data()
{
    QTest::addColumn<QList<QByteArray>>("contents");
    QTest::addColumn<QStringList>("queries");
    QTest::addColumn<bool>("keepDuplicates");
    QTest::addColumn<bool>("withFileName");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<int>("lookAhead");

    // Every case runs as the window runs it and with the command line's look-ahead, which must agree.
    for (int lookAhead : {0, 2})
        addRowCases(lookAhead);
}

void TestExtractionRun::addRowCases(int lookAhead)
{
    const auto newRow = [lookAhead](const char* name) -> QTestData& {
        return QTest::addRow("%s%s", name, lookAhead ? ", look-ahead" : "");
    };

    const QStringList none;
    using Files = QList<QByteArray>;
    // Two chunks: 65,536 letters a, then "bb"; "b" opens the first chunk.
    const QByteArray twoChunks = QByteArray("b") + QByteArray(65535, 'a') + QByteArray("bb");

    newRow("same text from two queries, de-duplicated")
        << Files{"abc xyz abc"} << strings({"abc", "a.c"}) << false << false << none << strings({"abc"}) << none << none
        << lookAhead;
    newRow("same text from two queries, kept")
        << Files{"abc xyz abc"} << strings({"abc", "a.c"}) << true << false << none
        << strings({"abc", "abc", "abc", "abc"}) << none << none << lookAhead;
    newRow("same text in two files, de-duplicated")
        << Files{"cat dog", "dog cat"} << strings({"[a-z]+"}) << false << false << none << strings({"cat", "dog"})
        << none << none << lookAhead;
    newRow("same text in two files, kept")
        << Files{"cat dog", "dog cat"} << strings({"[a-z]+"}) << true << false << none
        << strings({"cat", "dog", "dog", "cat"}) << none << none << lookAhead;
    newRow("same text in two files, with file names")
        << Files{"cat dog", "dog cat"} << strings({"[a-z]+"}) << false << true << none
        << strings({"{0} cat", "{0} dog", "{1} dog", "{1} cat"}) << none << none << lookAhead;
    newRow("rows of an earlier run count") << Files{"cat dog"} << strings({"[a-z]+"}) << false << false
                                           << strings({"cat"}) << strings({"cat", "dog"}) << none << none << lookAhead;
    newRow("earlier rows repeated when kept")
        << Files{"cat dog"} << strings({"[a-z]+"}) << true << false << strings({"cat"})
        << strings({"cat", "cat", "dog"}) << none << none << lookAhead;
    newRow("case matters") << Files{"Abc abc ABC"} << strings({"[Aa]bc"}) << false << false << none
                           << strings({"Abc", "abc"}) << none << none << lookAhead;
    newRow("zero-length matches, de-duplicated")
        << Files{"ab"} << strings({"x*"}) << false << false << none << strings({""}) << none << none << lookAhead;
    newRow("zero-length matches, kept") << Files{"ab"} << strings({"x*"}) << true << false << none
                                        << strings({"", "", ""}) << none << none << lookAhead;
    newRow("zero-length match with file name")
        << Files{"ab"} << strings({"x*"}) << false << true << none << strings({"{0} "}) << none << none << lookAhead;
    newRow("spaces trimmed from both ends") << Files{"a bb c"} << strings({"  b+  "}) << false << false << none
                                            << strings({"bb"}) << none << none << lookAhead;
    newRow("tabs kept") << Files{"a\tbb"} << strings({"\tb+"}) << false << false << none << strings({"\tbb"}) << none
                        << none << lookAhead;
    newRow("query of spaces only matches the empty text")
        << Files{"ab"} << strings({"   "}) << false << false << none << strings({""}) << none << none << lookAhead;
    newRow("rows by file, chunk, query, match")
        << Files{twoChunks, "c1 b2"} << strings({"b+", "[a-z]\\d"}) << true << false << none
        << strings({"b", "bb", "b", "c1", "b2"}) << none << none << lookAhead;
    newRow("whole matches across the piece boundary")
        << Files{QByteArray(65534, 'a') + "xyz"} << strings({"^.", "xyz", ".$"}) << false << false << none
        << strings({"a", "xyz", "z"}) << none << none << lookAhead;
    newRow("rejected pattern reported once per run")
        << Files{twoChunks, "c b"} << strings({"(ab", "b+"}) << false << false << none << strings({"b", "bb"}) << none
        << QStringList{kRunLocation + QStringLiteral("112 Syntax error in regular expression at position 3: missing "
                                                     "closing parenthesis; query: (ab")}
        << lookAhead;
    newRow("runaway pattern reported once per file, the run goes on")
        << Files{QByteArray(40, 'a'), QByteArray(40, 'a')} << strings({"(a|a)*[cd]", "a{5}"}) << false << false << none
        << strings({"aaaaa"}) << none
        << QStringList(2,
                       kRunLocation + QStringLiteral("132 Matching gave up: match limit exceeded; query: (a|a)*[cd]"))
        << lookAhead;
    newRow("a search that gives up keeps the matches before it")
        << Files{"x" + QByteArray(40, 'a')} << strings({"x|(a|a)*[cd]"}) << false << false << none << strings({"x"})
        << none
        << QStringList{kRunLocation + QStringLiteral("132 Matching gave up: match limit exceeded; query: x|(a|a)*[cd]")}
        << lookAhead;
    newRow("missing file reported by the reader")
        << Files{"<missing>", "cat"} << strings({"[a-z]+"}) << false << false << none << strings({"cat"}) << none
        << QStringList{kReaderLocation + QStringLiteral("100 File not found: {0}")} << lookAhead;
    newRow("empty file") << Files{"", "cat"} << strings({"[a-z]*"}) << false << false << none << strings({"cat", ""})
                         << none << none << lookAhead;
    newRow("same file twice with file names") << Files{"cat", "<same>"} << strings({"cat"}) << false << true << none
                                              << strings({"{0} cat"}) << none << none << lookAhead;
    newRow("query that matches nothing") << Files{"cat"} << strings({"dog"}) << false << false << strings({"old"})
                                         << strings({"old"}) << none << none << lookAhead;
    newRow("both lists empty") << Files{} << QStringList{} << false << false << strings({"old"}) << strings({"old"})
                               << strings({"No files added."}) << none << lookAhead;
    newRow("files but no queries") << Files{"cat"} << QStringList{} << false << false << strings({"old"})
                                   << strings({"old"}) << strings({"Add 'Regex Queries' first."}) << none << lookAhead;
    newRow("queries but no files") << Files{} << strings({"cat"}) << false << false << none << none
                                   << strings({"No files added."}) << none << lookAhead;
}

void TestExtractionRun::rows()
{
    QFETCH(QList<QByteArray>, contents);
    QFETCH(QStringList, queries);
    QFETCH(bool, keepDuplicates);
    QFETCH(bool, withFileName);
    QFETCH(QStringList, before);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, errors);
    QFETCH(int, lookAhead);

    Fixture f;
    f.run.setThreads(lookAhead);
    QStringList paths;
    for (int i = 0; i < contents.size(); ++i) {
        QString path;
        if (contents[i] == "<missing>") {
            path = f.dir.filePath(QStringLiteral("missing.txt"));
            f.files.append(path);
        } else if (contents[i] == "<same>") {
            path = paths.last();
            f.files.append(path);
        } else {
            path = f.addFile(QStringLiteral("file%1.txt").arg(i), contents[i]);
        }
        paths << path;
    }
    for (const QString& query : std::as_const(queries))
        f.queries.append(query);
    f.results.appendMany(before);
    f.options.keepDuplicates = keepDuplicates;
    f.options.withFileName = withFileName;

    f.run.start();

    QCOMPARE(f.rows(), withPaths(rows, paths));
    QCOMPARE(f.dialogs.messageTexts(), messages);
    QCOMPARE(f.errorTexts(), withPaths(errors, paths));
    for (const ShownMessage& message : std::as_const(f.dialogs.messages)) {
        QCOMPARE(message.buttons, MessageButtons::Ok);
        QCOMPARE(message.icon, MessageIcon::None);
    }
    QVERIFY(!f.run.extractionRunning());
    QCOMPARE(f.pointer.mousePointer(), MousePointer::Default);
    QVERIFY(f.results.updatesEnabled());
    QCOMPARE(f.results.rowCount(), f.results.count()); // every row is shown
    // With no files the heading and the pointer are not touched at all.
    if (contents.isEmpty())
        QCOMPARE(f.trace, QStringList());
    else
        QCOMPARE(f.results.heading(0), QStringLiteral("Results"));
    // The index answers as a scan of the rows would.
    for (const QString& row : f.rows())
        QVERIFY(f.results.containsText(row));
}

// Heading, pointer, yields and list updates in their order: a two-chunk file, an empty one, a missing one.
void TestExtractionRun::traceOfARun_data()
{
    QTest::addColumn<int>("lookAhead");
    QTest::newRow("window") << 0;
    QTest::newRow("look-ahead") << 2;
}

void TestExtractionRun::traceOfARun()
{
    QFETCH(int, lookAhead);
    Fixture f;
    f.run.setThreads(lookAhead);
    const QString big = f.addFile(QStringLiteral("big.txt"), QByteArray(65537, 'a'));
    const QString empty = f.addFile(QStringLiteral("empty.txt"), QByteArray());
    const QString missing = f.dir.filePath(QStringLiteral("missing.txt"));
    f.files.append(missing);
    f.queries.append(QStringLiteral("a+"));
    QStringList seenAtYield;
    f.onYield = [&] {
        seenAtYield << f.results.heading(0);
        QVERIFY(f.pointer.isBusy());
        QVERIFY(f.run.extractionRunning());
    };

    f.run.start();

    // The match runs over both pieces and is found with the last, which is searched as the end of the text.
    const QString looking = QStringLiteral("heading Results - Looking at: ");
    const QStringList piece = strings({"yield", "updates off", "updates on"});
    QStringList expected = strings({"hourglass"}) << looking + big << strings({"hourglass"}) << piece << piece
                                                  << looking + empty << strings({"hourglass"}) << looking + missing
                                                  << strings({"hourglass", "default", "heading Results"});
    // The look-ahead also lets the window process its events while it waits for a piece, and hands the rows
    // of a few pieces of a file over at once.
    if (lookAhead > 0) {
        f.trace.removeAll(QStringLiteral("yield"));
        expected = strings({"hourglass"}) << looking + big << strings({"hourglass", "updates off", "updates on"})
                                          << looking + empty << strings({"hourglass"}) << looking + missing
                                          << strings({"hourglass", "default", "heading Results"});
        seenAtYield.removeDuplicates();
    }
    QCOMPARE(f.trace, expected);
    QCOMPARE(seenAtYield.first(), QStringLiteral("Results - Looking at: ") + big);
    QCOMPARE(f.rows(), (QStringList{QString(65537, QLatin1Char('a'))}));
    QCOMPARE(f.errors.reports.size(), 1);
    QCOMPARE(f.errors.reports[0].location, kReaderLocation);
    QCOMPARE(f.progress.value, 100);
    QCOMPARE(f.progress.text, QStringLiteral("1 row"));
}

// More chunks than the look-ahead queues at once, missing and empty files and a rejected query among them:
// the rows and the reports come out as the window's run gives them.
void TestExtractionRun::lookAheadAgreesOverManyFiles_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("keepDuplicates");
    for (int threads : {1, 2, 5})
        for (bool keep : {false, true})
            QTest::addRow("%d threads, %s", threads, keep ? "kept" : "de-duplicated") << threads << keep;
}

void TestExtractionRun::lookAheadAgreesOverManyFiles()
{
    QFETCH(int, threads);
    QFETCH(bool, keepDuplicates);

    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 30; ++i) {
        const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(i));
        paths << path;
        if (i % 7 == 3)
            continue; // missing
        QByteArray text;
        const qsizetype size = (i % 5) * 30000; // 0 to 120,000 characters: up to two chunks
        for (int word = 0; text.size() < size; ++word)
            text += "w" + QByteArray::number(word % (50 + i)) + "-" + QByteArray::number(i % 3) + " ";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const QStringList queries{QStringLiteral("w\\d+-\\d"), QStringLiteral("(bad"), QStringLiteral(" w1\\d* ")};
    const auto runWith = [&](int lookAhead, QStringList& rows, QStringList& errors) {
        Fixture f;
        f.files.appendMany(paths);
        f.queries.appendMany(queries);
        f.options.keepDuplicates = keepDuplicates;
        f.options.withFileName = !keepDuplicates;
        f.run.setThreads(lookAhead);
        f.run.start();
        rows = f.rows();
        errors = f.errorTexts();
    };
    QStringList windowRows, windowErrors, lookAheadRows, lookAheadErrors;
    runWith(0, windowRows, windowErrors);
    runWith(threads, lookAheadRows, lookAheadErrors);
    QVERIFY(windowRows.size() > 1000);
    QCOMPARE(lookAheadRows, windowRows);
    QCOMPARE(lookAheadErrors, windowErrors);
}

// A second press of "Start Extracting" or Escape stops the run between two pieces: the rows so far stay,
// the window is at rest again and the bar shows what was done.
void TestExtractionRun::stopKeepsTheRowsSoFar_data()
{
    QTest::addColumn<bool>("secondPress");
    QTest::addColumn<int>("threads");
    for (int threads : {0, 2}) {
        QTest::addRow("second press, %d threads", threads) << true << threads;
        QTest::addRow("escape, %d threads", threads) << false << threads;
    }
}

void TestExtractionRun::stopKeepsTheRowsSoFar()
{
    QFETCH(bool, secondPress);
    QFETCH(int, threads);
    Fixture f;
    f.run.setThreads(threads);
    f.addFile(QStringLiteral("one.txt"), "cat");
    f.addFile(QStringLiteral("two.txt"), "dog");
    f.queries.append(QStringLiteral("[a-z]+"));
    QList<bool> shownRunning; // what the window is told to show: how to stop, then the caption at rest
    f.run.setRunningChanged([&](bool running) { shownRunning << running; });
    int presses = 0;
    f.onYield = [&] {
        QVERIFY(f.run.extractionRunning());
        QCOMPARE(shownRunning, QList<bool>{true});
        if (!f.rows().contains(QStringLiteral("cat")) || presses > 0)
            return;
        ++presses;
        if (secondPress)
            f.run.start();
        else
            f.run.stop();
    };

    f.run.start();

    QCOMPARE(presses, 1);
    QCOMPARE(f.rows(), strings({"cat"}));
    QVERIFY(!f.run.extractionRunning());
    QCOMPARE(f.results.heading(0), QStringLiteral("Results"));
    QCOMPARE(f.pointer.mousePointer(), MousePointer::Default);
    QVERIFY(f.results.updatesEnabled());
    QCOMPARE(f.progress.value, 50);
    QCOMPARE(f.progress.text, QStringLiteral("Stopped: 1 row"));
    QCOMPARE(shownRunning, (QList<bool>{true, false}));
    QCOMPARE(f.dialogs.messages.size(), 0);
    QCOMPARE(f.errors.reports.size(), 0);

    // At rest Escape does nothing, and the next press runs again.
    f.onYield = nullptr;
    f.run.stop();
    f.run.start();
    QCOMPARE(f.rows(), strings({"cat", "dog"}));
    // At rest the bar tells what this run added beside what is listed.
    QCOMPARE(f.progress.text, QStringLiteral("1 new row; 2 listed"));
}

// What the look-ahead read and searched for a file whose row, path or queries changed is thrown away and
// done again: the rows and reports are those of the run on the window's thread alone.
void TestExtractionRun::editsDuringARunGiveTheOneThreadRows_data()
{
    QTest::addColumn<QString>("edit");
    for (const char* edit : {"query text changed", "query row removed", "file row removed", "file path changed",
                             "earlier file row removed"})
        QTest::newRow(edit) << QString::fromLatin1(edit);
}

void TestExtractionRun::editsDuringARunGiveTheOneThreadRows()
{
    QFETCH(QString, edit);
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        paths << dir.filePath(QStringLiteral("f%1.txt").arg(i));
        QFile file(paths.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("cat") + QByteArray::number(i) + " dog" + QByteArray::number(i) + " cow");
    }
    const auto runWith = [&](int threads, bool doEdit) {
        Fixture f;
        f.run.setThreads(threads);
        f.files.appendMany(paths);
        f.queries.appendMany({QStringLiteral("cat\\d"), QStringLiteral("dog\\d")});
        bool done = !doEdit;
        f.onYield = [&] {
            // Once the run has reached the third file, before any of its rows.
            if (done || f.results.heading(0) != QStringLiteral("Results - Looking at: ") + paths[2])
                return;
            done = true;
            if (edit == QStringLiteral("query text changed"))
                f.queries.setText(0, QStringLiteral("c[a-z]w"));
            else if (edit == QStringLiteral("query row removed"))
                f.queries.removeAt(1);
            else if (edit == QStringLiteral("file row removed"))
                f.files.removeAt(3);
            else if (edit == QStringLiteral("file path changed"))
                f.files.setText(4, paths[1]);
            else
                f.files.removeAt(0);
        };
        f.run.start();
        return f.rows() << f.errorTexts();
    };
    const QStringList oneThread = runWith(0, true);
    QVERIFY(oneThread != runWith(0, false)); // the edit changes what the run gives
    QCOMPARE(runWith(2, true), oneThread);
    QCOMPARE(runWith(5, true), oneThread);
}

// The index must forget a row the user removes between chunks, and keep a text that is still listed.
void TestExtractionRun::rowRemovedDuringARunCountsAsGone()
{
    Fixture f;
    f.addFile(QStringLiteral("one.txt"), "cat");
    f.addFile(QStringLiteral("two.txt"), "cat dog");
    f.queries.append(QStringLiteral("[a-z]+"));
    f.results.appendMany({QStringLiteral("dog"), QStringLiteral("dog")}); // two rows of an earlier run
    f.onYield = [&] {
        if (f.yields == 2) {                           // the second file's first piece, before its rows
            f.results.removeAt(f.results.count() - 1); // "cat", added from the first file
            f.results.removeAt(0);                     // one of the two "dog" rows
        }
    };

    f.run.start();

    QCOMPARE(f.rows(), (strings({"dog", "cat"})));
}

// An option applies from the next row on; a query text is read when the run reaches a file, so a change
// applies from the next file on (a match that began under the old text has no meaning under the new).
void TestExtractionRun::changesDuringARunApply()
{
    Fixture f;
    f.addFile(QStringLiteral("one.txt"), "cat dog");
    const QString two = f.addFile(QStringLiteral("two.txt"), "cat dog");
    const QString three = f.addFile(QStringLiteral("three.txt"), "cat dog");
    f.queries.append(QStringLiteral("cat"));
    f.onYield = [&] {
        if (f.yields == 2) {
            f.queries.setText(0, QStringLiteral(" dog")); // compiled afresh for the new text
            f.options.withFileName = true;
        }
    };

    f.run.start();

    QCOMPARE(f.rows(),
             (QStringList{QStringLiteral("cat"), two + QStringLiteral(" cat"), three + QStringLiteral(" dog")}));
    QCOMPARE(f.errors.reports.size(), 0);
}

// The query count is fixed at the start; a row that is gone is reported once for each file after and the run
// goes on.
void TestExtractionRun::queryRowRemovedDuringARun()
{
    Fixture f;
    f.addFile(QStringLiteral("one.txt"), "cat dog");
    f.addFile(QStringLiteral("two.txt"), "cow dog");
    f.addFile(QStringLiteral("three.txt"), "cow ant");
    f.addFile(QStringLiteral("four.txt"), "ant");
    f.queries.append(QStringLiteral("c[a-z]+"));
    f.queries.append(QStringLiteral("d[a-z]+"));
    f.onYield = [&] {
        if (f.yields == 2) // the second file's first piece
            f.queries.removeAt(1);
    };

    f.run.start();

    QCOMPARE(f.rows(), (strings({"cat", "dog", "cow"})));
    QCOMPARE(f.errorTexts(),
             QStringList(2, kRunLocation + QStringLiteral("130 Row 2 of the query list was removed during the run")));
    QVERIFY(!f.run.extractionRunning());
}

// Each time rows reach the view costs it work for every row it holds: a run of many small files shows its
// rows at most ten times a second (and once more at the end), and every row when it ends.
void TestExtractionRun::rowsReachTheViewAtMostTenTimesASecond()
{
    Fixture f;
    for (int i = 0; i < 300; ++i)
        f.addFile(QStringLiteral("f%1.txt").arg(i), "one match\n");
    f.queries.append(QStringLiteral("match"));
    f.options.keepDuplicates = true;
    int shown = 0;
    QObject::connect(&f.results, &QAbstractItemModel::rowsInserted, [&shown] { ++shown; });
    QElapsedTimer timer;
    timer.start();

    f.run.start();

    const qint64 elapsedMs = timer.elapsed();
    QCOMPARE(f.results.count(), 300);
    QCOMPARE(f.results.rowCount(), 300);
    QVERIFY2(shown <= elapsedMs / 100 + 2,
             qPrintable(QStringLiteral("rows shown %1 times in %2 ms").arg(shown).arg(elapsedMs)));
}

// Every file after the first that runs out of memory would fail the same way, each with a box to close.
void TestExtractionRun::outOfMemoryIsToldOnceAndEndsTheRun()
{
    RecordingErrorReport errors;
    std::atomic<bool> stop{false};
    SearchFailureReport failures(errors, &stop);
    const QString outOfMemory = describeException(std::bad_alloc());
    failures.failed({SearchStep::ReadStart, QStringLiteral("Cannot read a.txt: Permission denied"), {}, {}});
    QVERIFY(!stop);
    for (const QString& file : {QStringLiteral("b.txt"), QStringLiteral("c.txt")})
        failures.failed({SearchStep::TakePiece, outOfMemory, file, {}});
    QVERIFY(stop);
    QCOMPARE(errors.reports.size(), 2);
    QCOMPARE(errors.reports.last().description, outOfMemory);
}

QTEST_GUILESS_MAIN(TestExtractionRun)
#include "tst_ExtractionRun.moc"
