// The workbook the results go out as: read back from the .xlsx file itself (the sheet and shared-string XML,
// unpacked with unzip) and through a real spreadsheet program (LibreOffice converting it to CSV, headless).
// Heading row, rows in order, the "=" rule of the later columns, text never becoming a formula, fitted
// widths, cut cells, the rows of a list that changes while the window runs, and files that cannot be written.

#include "kernel/PlatformError.h"
#include "lists/IndexedRowList.h"
#include "results/Workbook.h"
#include "support/PrivateHome.h"
#include "support/WorkbookReading.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {
// What readSheet collects: cell texts keyed by reference, one width per column, whether any
// formula element appeared, and whether every cell was typed as shared or inline string.
struct ReadSheet {
    QMap<QString, QString> cells; // "A1" -> text
    QMap<int, double> widths;     // column from 1 -> width
    bool hasFormula = false;
    bool everyCellIsText = true;
};

// Reads the first worksheet: the shared strings, each cell's text and type, and the column widths.
ReadSheet readSheet(const QString& xlsx)
{
    ReadSheet sheet;
    const QStringList shared = sharedStrings(xlsx);
    // Only sheet1.xml is read, so only the first worksheet counts.
    QXmlStreamReader xml(unzipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString reference;
    QString type;
    // Only start elements matter. reference and type are set on each c element and then used by
    // its v or is child, which comes after it in the stream.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        // A col element gives one width to the whole range from min to max, so each column in that
        // range is filled in.
        if (xml.name() == QLatin1String("col")) {
            const int first = attributes.value(QLatin1String("min")).toInt();
            const int last = attributes.value(QLatin1String("max")).toInt();
            for (int column = first; column <= last; ++column)
                sheet.widths[column] = attributes.value(QLatin1String("width")).toDouble();
        } else if (xml.name() == QLatin1String("c")) {
            reference = attributes.value(QLatin1String("r")).toString();
            type = attributes.value(QLatin1String("t")).toString();
            // A cell with no t attribute, or any type other than these two, is not stored as text,
            // so it clears everyCellIsText.
            if (type != QLatin1String("s") && type != QLatin1String("inlineStr"))
                sheet.everyCellIsText = false;
        } else if (xml.name() == QLatin1String("f")) {
            sheet.hasFormula = true;
        } else if (xml.name() == QLatin1String("v")) {
            const QString value = xml.readElementText();
            // For a shared string the v element holds an index into the shared strings;
            // QStringList::value gives an empty text for an index out of range.
            sheet.cells[reference] = type == QLatin1String("s") ? shared.value(value.toInt()) : value;
        } else if (xml.name() == QLatin1String("is")) {
            // An inline string's text may be spread over child elements, so all of it is read, and
            // it goes through decodeCellEscapes so it compares with what was written.
            sheet.cells[reference] = decodeCellEscapes(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    }
    return sheet;
}

IndexedRowList* resultsList(QObject* parent, const QStringList& texts)
{
    // Made on the heap with a parent, so the owner QObject deletes it and the list lives as long
    // as the owner.
    auto* list = new IndexedRowList(parent);
    list->addColumn(QStringLiteral("Results"));
    for (const QString& text : texts)
        list->append(text);
    return list;
}

QStringList entriesOf(const QString& folder)
{
    // Files only, hidden ones included, sorted by name. A directory in the folder never shows
    // here.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Splits one line of LibreOffice's CSV: comma-separated, a field in double quotes when it needs them.
QStringList csvFields(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote and a comma is kept. For example
            // `"zoë, ""quoted"""` reads as zoë, "quoted".
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is added after the loop, so a line ending in a comma gives a trailing empty
    // field and an empty line gives one empty field.
    fields << field;
    return fields;
}
} // namespace

class TestWorkbook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void writesTheHeadingAndTheRowsInOrderAsText();
    void removesEqualsSignsFromTheSecondColumnOn();
    void fitsEachColumnToItsLongestText();
    void cutsCellsLongerThanASpreadsheetCellHolds();
    void writesOnlyWhatAWorkbookCanHold_data();
    void writesOnlyWhatAWorkbookCanHold();
    void stopsAtTheLastRowOfTheSheet();
    void readsTheRowCountOnceAndSurvivesRowsGoingAway();
    void yieldsBeforeEveryHeadingRowAndCell();
    void newWorkbooksNeverReplaceAFile();
    void aNamedWorkbookReplacesTheFileThere();
    void aFolderThatCannotBeWrittenLeavesNothing();
    void aRealSpreadsheetProgramReadsTheCellsAsWritten();

private:
    QTemporaryDir m_folder;
};

void TestWorkbook::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // Every read-back unpacks the file, so the whole run fails here instead of each test failing
    // on its own.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QFAIL("unzip is needed to read the workbook back (scripts/install-packages.sh installs it)");
}

void TestWorkbook::writesTheHeadingAndTheRowsInOrderAsText()
{
    QObject owner;
    // Texts that look like a formula, a number or XML markup must all come back unchanged, as
    // text, from A2 down in list order.
    const QStringList texts{QStringLiteral("x"), QStringLiteral("=1+1"), QStringLiteral("y"), QStringLiteral("42"),
                            QStringLiteral("zoë & <b>")};
    const QString path = m_folder.filePath(QStringLiteral("rows.xlsx"));
    // The empty callback means nothing runs between the rows read.
    writeWorkbook(sheetFromList(*resultsList(&owner, texts), {}), path);

    const ReadSheet sheet = readSheet(path);
    QCOMPARE(sheet.cells.value(QStringLiteral("A1")), QStringLiteral("Results"));
    for (int row = 0; row < texts.size(); ++row)
        QCOMPARE(sheet.cells.value(QStringLiteral("A%1").arg(row + 2)), texts[row]);
    // The heading plus one cell per row, and no cell more.
    QCOMPARE(sheet.cells.size(), texts.size() + 1);
    QVERIFY(!sheet.hasFormula);
    QVERIFY(sheet.everyCellIsText);
}

void TestWorkbook::removesEqualsSignsFromTheSecondColumnOn()
{
    IndexedRowList list;
    list.addColumn(QStringLiteral("Text"));
    list.addColumn(QStringLiteral("Detail=s"));
    list.addColumn(QStringLiteral("More"));
    // From the second column on, every equals sign goes: "a=b=c" becomes "abc" and "=SUM(A1:A2)"
    // becomes "SUM(A1:A2)". The first column's "=1+1" and all headings are kept.
    list.append(QStringLiteral("a=b"), {QStringLiteral("a=b=c"), QStringLiteral("=SUM(A1:A2)")});
    list.append(QStringLiteral("=1+1"), {QStringLiteral("plain")});
    const QString path = m_folder.filePath(QStringLiteral("columns.xlsx"));
    writeWorkbook(sheetFromList(list, {}), path);

    const ReadSheet sheet = readSheet(path);
    QCOMPARE(sheet.cells.value(QStringLiteral("A1")), QStringLiteral("Text"));
    QCOMPARE(sheet.cells.value(QStringLiteral("B1")), QStringLiteral("Detail=s")); // headings stay as they are
    QCOMPARE(sheet.cells.value(QStringLiteral("C1")), QStringLiteral("More"));
    QCOMPARE(sheet.cells.value(QStringLiteral("A2")), QStringLiteral("a=b"));
    QCOMPARE(sheet.cells.value(QStringLiteral("B2")), QStringLiteral("abc"));
    QCOMPARE(sheet.cells.value(QStringLiteral("C2")), QStringLiteral("SUM(A1:A2)"));
    QCOMPARE(sheet.cells.value(QStringLiteral("A3")), QStringLiteral("=1+1"));
    QCOMPARE(sheet.cells.value(QStringLiteral("B3")), QStringLiteral("plain"));
    QVERIFY(!sheet.cells.contains(QStringLiteral("C3"))); // a missing sub-item is an empty cell
    QVERIFY(!sheet.hasFormula);
}

void TestWorkbook::fitsEachColumnToItsLongestText()
{
    IndexedRowList list;
    list.addColumn(QStringLiteral("A heading longer than its rows"));
    list.addColumn(QStringLiteral("B"));
    list.append(QStringLiteral("short"), {QString(40, QLatin1Char('w'))});
    list.append(QStringLiteral("tiny"), {QStringLiteral("\U0001F600\U0001F600")});
    const Sheet built = sheetFromList(list, {});
    // Width is the longest text plus one. The 30-character heading gives 31, and 40 w's give 41;
    // the two emoji count as two characters, so they widen nothing. 400 x's are capped at 255.
    QCOMPARE(fittedColumnWidths(built), (QList<double>{31.0, 41.0}));
    QCOMPARE(fittedColumnWidths(Sheet{{QStringLiteral("H")}, {{QString(400, QLatin1Char('x'))}}}),
             QList<double>{255.0});

    const QString path = m_folder.filePath(QStringLiteral("widths.xlsx"));
    writeWorkbook(built, path);
    const ReadSheet sheet = readSheet(path);
    // The file holds the width plus the cell padding the format adds.
    QVERIFY2(sheet.widths.value(1) >= 31.0 && sheet.widths.value(1) < 32.0,
             qPrintable(QString::number(sheet.widths.value(1))));
    QVERIFY2(sheet.widths.value(2) >= 41.0 && sheet.widths.value(2) < 42.0,
             qPrintable(QString::number(sheet.widths.value(2))));
}

void TestWorkbook::cutsCellsLongerThanASpreadsheetCellHolds()
{
    // A character outside the basic plane counts once, and is never split.
    const QString longCell = QString(kMaxCellCharacters - 1, QLatin1Char('a')) + QStringLiteral("\U0001F600tail");
    const QString path = m_folder.filePath(QStringLiteral("long.xlsx"));
    WorkbookNotes notes;
    writeWorkbook(resultsSheet({longCell, QStringLiteral("short")}), path, &notes);
    QCOMPARE(notes.cutCells, 1);
    QCOMPARE(notes.rowsLeftOut, 0);
    // The note the user sees names the limit.
    QVERIFY(notes.text().contains(QStringLiteral("32767")));
    const ReadSheet sheet = readSheet(path);
    QCOMPARE(sheet.cells.value(QStringLiteral("A2")), longCell.left(kMaxCellCharacters + 1));
    QCOMPARE(sheet.cells.value(QStringLiteral("A3")), QStringLiteral("short"));
}

void TestWorkbook::writesOnlyWhatAWorkbookCanHold_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("shown"); // what a spreadsheet reading the file shows
    QTest::addColumn<int>("replaced");
    // Characters the file cannot hold, including half a surrogate pair, become U+FFFD, and each
    // one counts once in replacedCharacters. A whole pair, tab, line feed and carriage return pass
    // unchanged.
    const QString mark(QChar(0xFFFD));
    QTest::newRow("NUL in the middle") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")
                                       << QStringLiteral("ab") + mark + QStringLiteral("cd") << 1;
    QTest::newRow("U+FFFE and U+FFFF") << QStringLiteral("x") + QChar(0xFFFE) + QChar(0xFFFF)
                                       << QStringLiteral("x") + mark + mark << 2;
    QTest::newRow("control character") << QStringLiteral("a") + QChar(0x01) << QStringLiteral("a") + mark << 1;
    QTest::newRow("half a surrogate pair") << QStringLiteral("a") + QChar(0xD83D) << QStringLiteral("a") + mark << 1;
    QTest::newRow("whole surrogate pair") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F600") << 0;
    // The text must read back literally even though it looks like the format's _xHHHH_ escape. The
    // reader decodes such escapes, so the written file cannot hold the text as is.
    QTest::newRow("literal escape") << QStringLiteral("_x0041_ and _x00e9_") << QStringLiteral("_x0041_ and _x00e9_")
                                    << 0;
    QTest::newRow("underscores that are no escape")
        << QStringLiteral("_x004_ _xZZZZ_ __x") << QStringLiteral("_x004_ _xZZZZ_ __x") << 0;
    QTest::newRow("tab, line feed, carriage return") << QStringLiteral("a\tb\r\nc") << QStringLiteral("a\tb\r\nc") << 0;
}

void TestWorkbook::writesOnlyWhatAWorkbookCanHold()
{
    QFETCH(QString, cell);
    QFETCH(QString, shown);
    QFETCH(int, replaced);
    const QString path = m_folder.filePath(QStringLiteral("held.xlsx"));
    WorkbookNotes notes;
    writeWorkbook(resultsSheet({cell, QStringLiteral("after")}), path, &notes);
    QCOMPARE(notes.replacedCharacters, replaced);
    // The note mentions U+FFFD only when something was replaced.
    QCOMPARE(notes.text().contains(QStringLiteral("U+FFFD")), replaced > 0);
    // The sheet's XML reads to its end (an ill-formed one would stop early and lose the row after).
    QCOMPARE(cellTexts(path), (QStringList{QStringLiteral("Results"), shown, QStringLiteral("after")}));
}

void TestWorkbook::stopsAtTheLastRowOfTheSheet()
{
    const QString path = m_folder.filePath(QStringLiteral("full.xlsx"));
    WorkbookWriter writer(path);
    writer.start({QStringLiteral("Results")});
    // Empty rows cost the library nothing, so the sheet fills quickly.
    for (int row = 1; row < kMaxSheetRows - 1; ++row)
        QVERIFY(writer.addRow(QStringView()));
    QVERIFY(writer.addRow(QStringLiteral("last")));
    QVERIFY(writer.sheetFull());
    // Both addRow forms refuse once the sheet is full, and each refused row counts in rowsLeftOut,
    // which is why it is 2.
    QVERIFY(!writer.addRow(QStringLiteral("one too many")));
    QVERIFY(!writer.addRow(QStringList{QStringLiteral("two too many")}));
    WorkbookNotes notes;
    writer.finish(&notes);
    QCOMPARE(notes.rowsLeftOut, 2);
    // The empty rows hold no cells, so only the heading and the last row read back.
    QCOMPARE(cellTexts(path), (QStringList{QStringLiteral("Results"), QStringLiteral("last")}));
}

void TestWorkbook::readsTheRowCountOnceAndSurvivesRowsGoingAway()
{
    QObject owner;
    IndexedRowList* list = resultsList(&owner, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    int yields = 0;
    // The window runs while the sheet is read: a row is appended, later the list is cleared.
    const Sheet grown = sheetFromList(*list, [&] {
        // The second yield comes before row a, after the row count was read, so "late" is never
        // read and the sheet keeps 3 rows.
        if (++yields == 2)
            list->append(QStringLiteral("late"));
    });
    QCOMPARE(grown.rows.size(), 3);

    yields = 0;
    const Sheet shrunk = sheetFromList(*list, [&] {
        if (++yields == 5) // heading, row a, cell a, row b, then before cell b
            list->clear();
    });
    // Clearing before cell b stops the read, leaving row a alone instead of reading past the
    // list's end.
    QCOMPARE(shrunk.rows, QList<QStringList>{QStringList{QStringLiteral("a")}});
}

void TestWorkbook::yieldsBeforeEveryHeadingRowAndCell()
{
    IndexedRowList list;
    list.addColumn(QStringLiteral("One"));
    list.addColumn(QStringLiteral("Two"));
    for (int row = 0; row < 5; ++row)
        list.append(QString::number(row), {QStringLiteral("x")});
    int yields = 0;
    sheetFromList(list, [&yields] { ++yields; });
    // Two headings, then for each of the 5 rows one yield for the row and one per cell: 2 + 5 × 3
    // = 17.
    QCOMPARE(yields, 2 + 5 * (1 + 2));
}

void TestWorkbook::newWorkbooksNeverReplaceAFile()
{
    QTemporaryDir folder;
    const Sheet sheet = resultsSheet({QStringLiteral("one")});
    // A new workbook takes the given name plus ".xlsx", and on a clash " (2)" is added, so the
    // first file is never overwritten; the call returns the path it chose.
    const QString first = writeNewWorkbook(sheet, folder.path(), QStringLiteral("Quarrow Results"));
    const QString second =
        writeNewWorkbook(resultsSheet({QStringLiteral("two")}), folder.path(), QStringLiteral("Quarrow Results"));
    QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("Quarrow Results.xlsx"));
    QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("Quarrow Results (2).xlsx"));
    QCOMPARE(readSheet(first).cells.value(QStringLiteral("A2")), QStringLiteral("one"));
    QCOMPARE(readSheet(second).cells.value(QStringLiteral("A2")), QStringLiteral("two"));
    // Nothing else is left behind, hidden or not.
    QCOMPARE(entriesOf(folder.path()),
             (QStringList{QStringLiteral("Quarrow Results (2).xlsx"), QStringLiteral("Quarrow Results.xlsx")}));
    // The finished file can at least be read by its owner.
    QVERIFY(QFileInfo(first).permissions().testFlag(QFileDevice::ReadOwner));
}

void TestWorkbook::aNamedWorkbookReplacesTheFileThere()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.xlsx"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // writeWorkbook replaces a file already at the path, and the listing shows no other file left
    // beside it.
    writeWorkbook(resultsSheet({QStringLiteral("new")}), path);
    QCOMPARE(readSheet(path).cells.value(QStringLiteral("A2")), QStringLiteral("new"));
    QCOMPARE(entriesOf(folder.path()), QStringList{QStringLiteral("out.xlsx")});
}

void TestWorkbook::aFolderThatCannotBeWrittenLeavesNothing()
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("no such folder"));
    // A missing folder raises PlatformError from both the new-name and the named-path writer.
    QVERIFY_THROWS_EXCEPTION(PlatformError, writeNewWorkbook(resultsSheet({QStringLiteral("x")}), missing,
                                                             QStringLiteral("Quarrow Results")));
    QVERIFY_THROWS_EXCEPTION(PlatformError,
                             writeWorkbook(resultsSheet({QStringLiteral("x")}), missing + QStringLiteral("/out.xlsx")));
    // A path that names a folder cannot take the workbook: the file beside it is cleaned away.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("taken.xlsx")));
    QVERIFY_THROWS_EXCEPTION(PlatformError, writeWorkbook(resultsSheet({QStringLiteral("x")}),
                                                          folder.filePath(QStringLiteral("taken.xlsx"))));
    // entriesOf lists files only, so the "taken.xlsx" folder itself is not counted. The empty list
    // shows that no file was left behind.
    QCOMPARE(entriesOf(folder.path()), QStringList{});
}

void TestWorkbook::aRealSpreadsheetProgramReadsTheCellsAsWritten()
{
    // Skipped, not failed, when soffice is absent, since only this test needs it.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    QTemporaryDir work;
    IndexedRowList list;
    list.addColumn(QStringLiteral("Results"));
    list.addColumn(QStringLiteral("Source"));
    const QList<QStringList> rows{
        {QStringLiteral("x"), QStringLiteral("a=b=c")},           {QStringLiteral("=1+1"), QStringLiteral("=2*3")},
        {QStringLiteral("y"), QStringLiteral("zoë, \"quoted\"")}, {QStringLiteral("007"), QStringLiteral("1e5")},
        {QStringLiteral("_x0041_"), QStringLiteral("tab\there")},
    };
    for (const QStringList& row : rows)
        list.append(row[0], {row[1]});
    const QString xlsx = work.filePath(QStringLiteral("results.xlsx"));
    writeWorkbook(sheetFromList(list, {}), xlsx);

    QProcess convert;
    convert.setWorkingDirectory(work.path());
    // The spreadsheet program keeps settings and caches in its home: a private one, not the user's.
    const QString home = work.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    // The profile path and the home folder both point into the temporary folder, so the conversion
    // runs on fresh settings of its own.
    convert.setProcessEnvironment(withPrivateHome(QProcessEnvironment::systemEnvironment(), home));
    convert.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                            work.filePath(QStringLiteral("out")), xlsx});
    // The timeout is 180000 milliseconds, three minutes.
    QVERIFY(convert.waitForFinished(180000));
    QFile csv(work.filePath(QStringLiteral("out/results.csv")));
    // If no CSV came out, the program's error output becomes the failure message.
    QVERIFY2(csv.open(QIODevice::ReadOnly), convert.readAllStandardError().constData());
    const QStringList lines =
        QString::fromUtf8(csv.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), rows.size() + 1);
    QCOMPARE(csvFields(lines[0]), (QStringList{QStringLiteral("Results"), QStringLiteral("Source")}));
    // What the spreadsheet holds: the texts as written, formulas not run, numbers not reformatted, and the
    // equals signs gone from the second column.
    QCOMPARE(csvFields(lines[1]), (QStringList{QStringLiteral("x"), QStringLiteral("abc")}));
    // The first column keeps "=1+1" as text, and the second loses its equals sign, so nothing is
    // computed.
    QCOMPARE(csvFields(lines[2]), (QStringList{QStringLiteral("=1+1"), QStringLiteral("2*3")}));
    QCOMPARE(csvFields(lines[3]), (QStringList{QStringLiteral("y"), QStringLiteral("zoë, \"quoted\"")}));
    QCOMPARE(csvFields(lines[4]), (QStringList{QStringLiteral("007"), QStringLiteral("1e5")}));
    QCOMPARE(csvFields(lines[5]), (QStringList{QStringLiteral("_x0041_"), QStringLiteral("tab\there")}));
}

// No GUI application is needed here, so the test runs without a display.
QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_Workbook.moc"
