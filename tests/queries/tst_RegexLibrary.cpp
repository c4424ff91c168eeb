// The library of example queries without its window: the eight rows and their descriptions, the description
// of the clicked row, and the two add operations with the store that follows them.

#include "app/HelpMessages.h"
#include "kernel/PlatformError.h"
#include "lists/IndexedRowList.h"
#include "queries/RegexLibrary.h"
#include "regex/Pcre2RegexEngine.h"
#include "support/Fakes.h"
#include "support/ListRows.h"

#include <QTest>

namespace {
// Stands in for the query list's store: remembers what it would write.
struct StoreRecorder {
    // Set by Fixture before the store function can run; the lambda reads the query rows through
    // it.
    const IndexedRowList* queries = nullptr;
    QStringList stored;
    // When set, the store throws PlatformError instead of recording.
    bool fail = false;
    // The returned function captures this, so the recorder must outlive the RegexLibrary holding
    // it. Each call records all query rows joined by the separator the expectations use.
    std::function<void()> function()
    {
        return [this] {
            if (fail)
                throw PlatformError(QStringLiteral("Cannot write the setting"));
            stored << rowTexts(*queries).join(QStringLiteral("!!!GRAVO!!!"));
        };
    }
};

// store is declared before core, so it is built first and destroyed after core. Its queries
// pointer is set before core receives the function.
struct Fixture {
    IndexedRowList library;
    IndexedRowList queries;
    RecordingErrorReport errors;
    StoreRecorder store;
    std::unique_ptr<RegexLibrary> core;
    Fixture()
    {
        store.queries = &queries;
        core = std::make_unique<RegexLibrary>(library, queries, errors, store.function());
    }
    // Columns first, then the eight sample rows, then the first row's description.
    void load()
    {
        core->addColumns();
        core->loadSampleQueries();
        core->showFirstDescription();
    }
};
} // namespace

class TestRegexLibrary : public QObject {
    Q_OBJECT
private slots:
    void holdsTheEightExamplesInOrder_data();
    void holdsTheEightExamplesInOrder();
    void examplesFindWhatTheyPromise_data();
    void examplesFindWhatTheyPromise();
    void hasAVisiblePatternColumnAndAHiddenDescriptionColumn();
    void showsTheFirstDescriptionAfterLoading();
    void aClickShowsTheSelectedRowsDescription();
    void addSelectedAppendsThatPatternAndStores();
    void addSelectedWithoutSelectionDoesNothing();
    void addAllTwiceOnThreeRowsGivesNineteen();
    void anEmptyLibraryAddsAndStoresNothing();
    void aFailingStoreIsReportedAfterTheRowsAreAdded_data();
    void aFailingStoreIsReportedAfterTheRowsAreAdded();
};

void TestRegexLibrary::holdsTheEightExamplesInOrder_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("description");
    // The length column counts the pattern's characters as stored, 26 for the first, so a lost or
    // doubled backslash fails the row.
    QTest::newRow("1") << 0 << QStringLiteral("(^|([\\.!\\?] +))([a-zA-Z]+)") << 26
                       << QStringLiteral("first word from each sentence");
    QTest::newRow("2") << 1 << QStringLiteral("[a-z]+(?=[\\.!\\?])") << 17
                       << QStringLiteral("last word in each sentence");
    QTest::newRow("3") << 2 << QStringLiteral("(?m)^\\s*([a-zA-Z0-9]+)") << 22
                       << QStringLiteral("first word from each line");
    QTest::newRow("4") << 3 << QStringLiteral("<([A-Z][A-Z0-9]*)\\b[^>]*>(.*?)</\\1>") << 35
                       << QStringLiteral("the opening and closing pair of any HTML tag");
    QTest::newRow("5") << 4 << QStringLiteral("\\b(0[1-9]|1[012])[- /.](0[1-9]|[12][0-9]|3[01])[- /.](19|20)\\d\\d\\b")
                       << 66 << QStringLiteral("date in mm/dd/yyyy format");
    QTest::newRow("6") << 5 << QStringLiteral("(?i)\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}\\b") << 45
                       << QStringLiteral("an Email Address");
    QTest::newRow("7") << 6 << QStringLiteral("\\b([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])\\b") << 54
                       << QStringLiteral("Numeric Ranges");
    QTest::newRow("8") << 7 << QStringLiteral("(?<![\\w.])[-+]?[0-9]*\\.?[0-9]+([eE][-+]?[0-9]+)?\\b") << 50
                       << QStringLiteral("floating point numbers");
}

void TestRegexLibrary::holdsTheEightExamplesInOrder()
{
    QFETCH(int, row);
    QFETCH(QString, pattern);
    QFETCH(int, length);
    QFETCH(QString, description);
    Fixture fixture;
    fixture.load();
    QCOMPARE(fixture.library.count(), 8);
    QCOMPARE(fixture.library.text(row), pattern);
    QCOMPARE(fixture.library.text(row).size(), length);
    // Column 1 is the hidden description column.
    QCOMPARE(fixture.library.subItem(row, 1), description);
}

// Each example, searched over a small ordinary text as the run searches a file, gives the rows its
// description promises, and nothing in the look-alikes that follow "not".
void TestRegexLibrary::examplesFindWhatTheyPromise_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");

    // Reads a pattern straight from regexExamples() by row, as UTF-16 text.
    const auto example = [](int row) { return QString::fromUtf16(regexExamples()[static_cast<size_t>(row)].pattern); };
    // The regex help shows its per-line example as "<pattern>   -   extracts the first word from each line".
    QString helpExample;
    // Takes the part before "   -   " of the help line ending with the phrase; if no line ends so,
    // helpExample stays empty.
    for (const QString& line : regexHelpQuestion().split(QStringLiteral("\r\n"))) {
        if (line.endsWith(QStringLiteral("extracts the first word from each line")))
            helpExample = line.section(QStringLiteral("   -   "), 0, 0);
    }
    // Mixed \n and \r\n line ends, and a capitalised third line.
    const QString lines = QStringLiteral("alpha beta\ngamma delta\r\nEpsilon 7 zeta\n");
    const QStringList firstWords{QStringLiteral("alpha"), QStringLiteral("gamma"), QStringLiteral("Epsilon")};

    // The look-ahead leaves the punctuation out, giving two, four and six.
    QTest::newRow("last word in each sentence")
        << example(1) << QStringLiteral("One two. Three four! Five six?")
        << QStringList{QStringLiteral("two"), QStringLiteral("four"), QStringLiteral("six")};
    QTest::newRow("first word from each line") << example(2) << lines << firstWords;
    QTest::newRow("the help's first word from each line") << helpExample << lines << firstWords;
    // 13/01 has no month 13; 1899 starts with neither 19 nor 20; 20201 fails the closing \b after
    // four year digits.
    QTest::newRow("date in mm/dd/yyyy format")
        << example(4) << QStringLiteral("Due 12/31/2020, paid 01-15-1999.\nNot 13/01/2020, 12/31/1899 or 12/31/20201.")
        << QStringList{QStringLiteral("12/31/2020"), QStringLiteral("01-15-1999")};
    // (?i) lets the upper-case classes match lower case. The final full stop stays out because the
    // last part is letters only, followed by \b.
    QTest::newRow("an Email Address")
        << example(5) << QStringLiteral("Mail ann@example.org or Bob.Smith@Mail.Example.COM.\nNot ann@ or @example.org")
        << QStringList{QStringLiteral("ann@example.org"), QStringLiteral("Bob.Smith@Mail.Example.COM")};
    // 256 and 1000 fit no alternative between word boundaries, and the 86 in x86 has no \b before
    // it.
    QTest::newRow("Numeric Ranges") << example(6) << QStringLiteral("Scores 7, 42, 199 and 255; not 256, 1000 or x86.")
                                    << QStringList{QStringLiteral("7"), QStringLiteral("42"), QStringLiteral("199"),
                                                   QStringLiteral("255")};
    // The look-behind on [\w.] keeps the digits of x86 and v2 out; 6.02e23 is one match with its
    // exponent.
    QTest::newRow("floating point numbers")
        << example(7) << QStringLiteral("Values -3.5, +2, .75 and 6.02e23.\nNot x86 or v2.")
        << QStringList{QStringLiteral("-3.5"), QStringLiteral("+2"), QStringLiteral(".75"), QStringLiteral("6.02e23")};
}

void TestRegexLibrary::examplesFindWhatTheyPromise()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    // Compiled straight with the PCRE2 engine, without the library or a run. forEachMatch returns
    // an error text, which must be empty.
    Pcre2RegexEngine engine;
    const RegexEngine::Compiled compiled = engine.compile(pattern);
    QVERIFY2(compiled.matcher, qPrintable(compiled.error));
    QStringList found;
    const QString failure = compiled.matcher->forEachMatch(
        text, [&](qsizetype start, qsizetype length) { found << text.mid(start, length); });
    QVERIFY(failure.isEmpty());
    QCOMPARE(found, rows);
}

void TestRegexLibrary::hasAVisiblePatternColumnAndAHiddenDescriptionColumn()
{
    Fixture fixture;
    fixture.load();
    QCOMPARE(fixture.library.columnTotal(), 2);
    QCOMPARE(fixture.library.heading(0), QStringLiteral("Sample/Example Regex Items"));
    // 7300 twips for the visible pattern column; the description column has width 0 and no
    // heading.
    QCOMPARE(fixture.library.columnWidthTwips(0), 7300);
    QCOMPARE(fixture.library.heading(1), QString());
    QCOMPARE(fixture.library.columnWidthTwips(1), 0);
}

void TestRegexLibrary::showsTheFirstDescriptionAfterLoading()
{
    Fixture fixture;
    // Before loading, the description is "Label1". After it, the description is "Extract " plus
    // row 0's description, with row 0 selected.
    QCOMPARE(fixture.core->description(), QStringLiteral("Label1"));
    fixture.load();
    QCOMPARE(fixture.core->description(), QStringLiteral("Extract first word from each sentence"));
    QCOMPARE(fixture.library.selectedRow(), 0);
}

void TestRegexLibrary::aClickShowsTheSelectedRowsDescription()
{
    Fixture fixture;
    fixture.load();
    fixture.library.setSelectedRow(4);
    // Changing the selection alone leaves the description alone; only showClickedDescription reads
    // the new row.
    QCOMPARE(fixture.core->description(), QStringLiteral("Extract first word from each sentence"));
    fixture.core->showClickedDescription();
    QCOMPARE(fixture.core->description(), QStringLiteral("Extract date in mm/dd/yyyy format"));

    // With no row selected, the click keeps the last description.
    fixture.library.setSelectedRow(-1);
    fixture.core->showClickedDescription();
    QCOMPARE(fixture.core->description(), QStringLiteral("Extract date in mm/dd/yyyy format"));
}

void TestRegexLibrary::addSelectedAppendsThatPatternAndStores()
{
    Fixture fixture;
    fixture.load();
    fixture.queries.append(QStringLiteral("from a text file"));
    fixture.library.setSelectedRow(1);
    fixture.core->addSelectedExample();
    // The pattern goes after the existing row, the store runs once with both rows joined, and the
    // library keeps its selection.
    QCOMPARE(rowTexts(fixture.queries),
             (QStringList{QStringLiteral("from a text file"), QStringLiteral("[a-z]+(?=[\\.!\\?])")}));
    QCOMPARE(fixture.store.stored, QStringList{QStringLiteral("from a text file!!!GRAVO!!![a-z]+(?=[\\.!\\?])")});
    QCOMPARE(fixture.library.selectedRow(), 1);
    QVERIFY(fixture.errors.reports.isEmpty());
}

void TestRegexLibrary::addSelectedWithoutSelectionDoesNothing()
{
    Fixture fixture;
    fixture.load();
    fixture.library.setSelectedRow(-1);
    // Without a selection, nothing is added and the store is not called.
    fixture.core->addSelectedExample();
    QCOMPARE(fixture.queries.count(), 0);
    QVERIFY(fixture.store.stored.isEmpty());
}

void TestRegexLibrary::addAllTwiceOnThreeRowsGivesNineteen()
{
    Fixture fixture;
    fixture.load();
    const QStringList before{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (const QString& text : before)
        fixture.queries.append(text);
    const QStringList library = rowTexts(fixture.library);

    fixture.core->addAllExamples();
    // 3 + 8 = 11 rows, then 11 + 8 = 19. Each add-all stores once rather than per row, and the
    // library still holds its 8.
    QCOMPARE(fixture.queries.count(), 11);
    QCOMPARE(rowTexts(fixture.queries), before + library);
    QCOMPARE(fixture.store.stored.size(), 1);

    fixture.core->addAllExamples();
    QCOMPARE(fixture.queries.count(), 19);
    QCOMPARE(rowTexts(fixture.queries), before + library + library);
    QCOMPARE(fixture.store.stored.size(), 2);
    QCOMPARE(fixture.store.stored.last(), rowTexts(fixture.queries).join(QStringLiteral("!!!GRAVO!!!")));
    QCOMPARE(fixture.library.count(), 8);
}

void TestRegexLibrary::anEmptyLibraryAddsAndStoresNothing()
{
    Fixture fixture;
    // Without load() the library has no rows: none of the three calls adds rows, stores or changes
    // "Label1".
    fixture.core->addAllExamples();
    fixture.core->addSelectedExample();
    fixture.core->showClickedDescription();
    QCOMPARE(fixture.queries.count(), 0);
    QVERIFY(fixture.store.stored.isEmpty());
    QCOMPARE(fixture.core->description(), QStringLiteral("Label1"));
}

void TestRegexLibrary::aFailingStoreIsReportedAfterTheRowsAreAdded_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("location");
    QTest::newRow("add selected") << false << 1 << QStringLiteral("in Halvex2021/08/31.Form2.PushButton1_Click ");
    QTest::newRow("add all") << true << 8 << QStringLiteral("in Halvex2021/08/31.Form2.PushButton3_Click ");
}

void TestRegexLibrary::aFailingStoreIsReportedAfterTheRowsAreAdded()
{
    QFETCH(bool, all);
    QFETCH(int, added);
    QFETCH(QString, location);
    Fixture fixture;
    fixture.load();
    fixture.store.fail = true;
    if (all)
        fixture.core->addAllExamples();
    else
        fixture.core->addSelectedExample();
    // The rows stay added because they go in before the store throws. The error is reported once,
    // with a location that differs between the two operations.
    QCOMPARE(fixture.queries.count(), added);
    QCOMPARE(fixture.errors.reports.size(), 1);
    QCOMPARE(fixture.errors.reports[0].location, location);
    QCOMPARE(fixture.errors.reports[0].line, 104);
}

QTEST_GUILESS_MAIN(TestRegexLibrary)
#include "tst_RegexLibrary.moc"
