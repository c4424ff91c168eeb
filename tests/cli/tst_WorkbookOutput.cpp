// "quarrow extract --xlsx FILE": the option itself, and the real program writing the rows it printed as a
// workbook at FILE (read back with unzip), replacing a file there, never handing it to a spreadsheet program,
// and reporting a workbook it cannot write.

#include "cli/ExtractArguments.h"
#include "support/QuarrowProcess.h"
#include "support/WorkbookReading.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestWorkbookOutput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void parsesTheOption_data();
    void parsesTheOption();
    void writesThePrintedRowsAsAWorkbook();
    void replacesAFileThere();
    void reportsAWorkbookItCannotWrite();

private:
    // Stand-ins for the spreadsheet programs come first on the path.
    ProcessOutcome run(const QStringList& arguments)
    {
        return runQuarrow(arguments, m_dir.path(), m_dir.path(), m_bin.path());
    }
    QTemporaryDir m_dir;
    QTemporaryDir m_bin;
};

void TestWorkbookOutput::initTestCase()
{
    QFile text(m_dir.filePath(QStringLiteral("a.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // 555-1234 appears twice, and "=1+1" is text that a spreadsheet could take for a formula.
    text.write("Call 555-1234, then 555-9876, then 555-1234 again. Total =1+1.");
    text.close();
    // Stand-ins for every way a workbook could be opened: each leaves a mark when run.
    for (const char* program : {"xdg-open", "soffice", "localc", "libreoffice", "gnumeric"}) {
        QFile script(m_bin.filePath(QString::fromLatin1(program)));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Running any of these scripts creates an empty file named "opened" in m_bin. The path is
        // single-quoted because it is a temporary folder's path.
        script.write("#!/bin/sh\n: > '" + QFile::encodeName(m_bin.filePath(QStringLiteral("opened"))) + "'\n");
        script.close();
        // Owner execute permission lets PATH lookups run the scripts.
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
}

void TestWorkbookOutput::parsesTheOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    QTest::newRow("separate value") << QStringList{QStringLiteral("-e"), QStringLiteral("a"), QStringLiteral("--xlsx"),
                                                   QStringLiteral("out.xlsx"), QStringLiteral("f")}
                                    << QStringLiteral("out.xlsx") << QString();
    // In the "=" form, the value is the rest of the same argument, space included.
    QTest::newRow("= value") << QStringList{QStringLiteral("--xlsx=r s.xlsx"), QStringLiteral("-e"),
                                            QStringLiteral("a"), QStringLiteral("f")}
                             << QStringLiteral("r s.xlsx") << QString();
    QTest::newRow("not given") << QStringList{QStringLiteral("-e"), QStringLiteral("a"), QStringLiteral("f")}
                               << QString() << QString();
    QTest::newRow("value missing") << QStringList{QStringLiteral("-e"), QStringLiteral("a"), QStringLiteral("f"),
                                                  QStringLiteral("--xlsx")}
                                   << QString() << QStringLiteral("option --xlsx needs a value");
}

void TestWorkbookOutput::parsesTheOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QFETCH(QString, error);
    const ParsedExtractArguments parsed = parseExtractArguments(arguments);
    QCOMPARE(parsed.error, error);
    if (error.isEmpty()) {
        QCOMPARE(parsed.arguments.xlsxPath.value_or(QString()), path);
        // Only "f" is an input, so the --xlsx value is not mistaken for a file to read.
        QCOMPARE(parsed.arguments.inputs.size(), 1);
    }
}

void TestWorkbookOutput::writesThePrintedRowsAsAWorkbook()
{
    // In the C++ literal, "=\\d\\+\\d" is the pattern =\d\+\d, which matches "=1+1" in a.txt.
    const ProcessOutcome outcome = run({QStringLiteral("extract"), QStringLiteral("-e"), QStringLiteral("555-\\d+"),
                                        QStringLiteral("-e"), QStringLiteral("=\\d\\+\\d"), QStringLiteral("--xlsx"),
                                        QStringLiteral("out.xlsx"), QStringLiteral("a.txt")});
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    // Without --keep-duplicates, the second 555-1234 is printed only once.
    QCOMPARE(outcome.out, QByteArray("555-1234\n555-9876\n=1+1\n"));
    // The workbook holds a "Results" heading cell and then the printed rows. "=1+1" reads back as
    // the same text.
    QCOMPARE(cellTexts(m_dir.filePath(QStringLiteral("out.xlsx"))),
             (QStringList{QStringLiteral("Results"), QStringLiteral("555-1234"), QStringLiteral("555-9876"),
                          QStringLiteral("=1+1")}));
    // No file named "opened" means none of the scripts on the PATH ran.
    QVERIFY(!QFile::exists(m_bin.filePath(QStringLiteral("opened"))));
    // Nothing else is left beside it.
    QCOMPARE(QDir(m_dir.path())
                 .entryList({QStringLiteral("*.xlsx*"), QStringLiteral(".quarrow*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("out.xlsx")});
}

void TestWorkbookOutput::replacesAFileThere()
{
    QFile old(m_dir.filePath(QStringLiteral("old.xlsx")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("not a workbook");
    old.close();
    const ProcessOutcome outcome =
        run({QStringLiteral("extract"), QStringLiteral("--keep-duplicates"), QStringLiteral("-e"),
             QStringLiteral("555-\\d+"), QStringLiteral("--xlsx=old.xlsx"), QStringLiteral("a.txt")});
    QCOMPARE(outcome.status, 0);
    QCOMPARE(cellTexts(m_dir.filePath(QStringLiteral("old.xlsx"))),
             (QStringList{QStringLiteral("Results"), QStringLiteral("555-1234"), QStringLiteral("555-9876"),
                          QStringLiteral("555-1234")}));
}

void TestWorkbookOutput::reportsAWorkbookItCannotWrite()
{
    const ProcessOutcome outcome =
        run({QStringLiteral("extract"), QStringLiteral("-e"), QStringLiteral("555-\\d+"), QStringLiteral("--xlsx"),
             QStringLiteral("no such folder/out.xlsx"), QStringLiteral("a.txt")});
    // Refused before any file is read, in words that name the user's file.
    QCOMPARE(outcome.out, QByteArray());
    // Status 2 matches the other refusals of the command line.
    QCOMPARE(outcome.err, QByteArray("quarrow: Cannot create no such folder/out.xlsx: No such file or directory\n"));
    QCOMPARE(outcome.status, 2);
}

QTEST_GUILESS_MAIN(TestWorkbookOutput)
#include "tst_WorkbookOutput.moc"
