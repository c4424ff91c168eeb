// Folders given to "quarrow extract": walked as "Add All Files In Folder" walks them, with --ext as the
// typed extension, files and folders taken in the order given.

#include "cli/ExtractArguments.h"
#include "filelist/FolderFixtures.h"
#include "support/QuarrowProcess.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFolderCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void extensionOption_data();
    void extensionOption();
    void folders_data();
    void folders();

private:
    QTemporaryDir m_dir;
};

void TestFolderCommandLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(makeTree(m_dir.path(), {u"tree/top.txt"_s, u"tree/b/b.TXT"_s, u"tree/a/a.log"_s, u"tree/a/deep/d.txt"_s,
                                    u"tree/~lock.txt"_s, u"tree/.hidden.txt"_s, u"loose.log"_s}));
}

void TestFolderCommandLine::extensionOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("extension");
    QTest::newRow("default") << QStringList{u"-e"_s, u"x"_s, u"dir"_s} << u"*"_s;
    QTest::newRow("--ext txt") << QStringList{u"--ext"_s, u"txt"_s, u"-e"_s, u"x"_s, u"dir"_s} << u"txt"_s;
    QTest::newRow("--ext=log") << QStringList{u"-e"_s, u"x"_s, u"dir"_s, u"--ext=log"_s} << u"log"_s;
}

void TestFolderCommandLine::extensionOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, extension);
    const ParsedExtractArguments parsed = parseExtractArguments(arguments);
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.arguments.extension, extension);
    QCOMPARE(parsed.arguments.inputs.size(), 1);
    QCOMPARE(parseExtractArguments({u"-e"_s, u"x"_s, u"dir"_s, u"--ext"_s}).error, u"option --ext needs a value"_s);
}

void TestFolderCommandLine::folders_data()
{
    // Each file holds "x"; with --with-filename every input file gives one row "path x".
    QTest::addColumn<QStringList>("arguments"); // "{dir}" stands for the fixture folder
    QTest::addColumn<QStringList>("files");     // the rows' paths, relative to the fixture folder
    QTest::newRow("every file, breadth-first")
        << QStringList{u"{dir}/tree"_s}
        << QStringList{u"tree/top.txt"_s, u"tree/a/a.log"_s, u"tree/b/b.TXT"_s, u"tree/a/deep/d.txt"_s};
    QTest::newRow("--ext txt") << QStringList{u"--ext"_s, u"txt"_s, u"{dir}/tree"_s}
                               << QStringList{u"tree/top.txt"_s, u"tree/b/b.TXT"_s, u"tree/a/deep/d.txt"_s};
    QTest::newRow("files and folders in the order given")
        << QStringList{u"--ext=log"_s, u"{dir}/tree/top.txt"_s, u"{dir}/tree"_s, u"{dir}/loose.log"_s}
        << QStringList{u"tree/top.txt"_s, u"tree/a/a.log"_s, u"loose.log"_s};
    QTest::newRow("a folder's final separator")
        << QStringList{u"--ext=log"_s, u"{dir}/tree/"_s} << QStringList{u"tree/a/a.log"_s};
}

void TestFolderCommandLine::folders()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QStringList command{u"extract"_s, u"--with-filename"_s, u"--keep-duplicates"_s, u"-e"_s, u"x"_s};
    for (const QString& argument : arguments)
        command << QString(argument).replace(u"{dir}"_s, m_dir.path());
    const ProcessOutcome outcome = runQuarrow(command, m_dir.path(), m_dir.path());
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    QString expected;
    for (const QString& file : files)
        expected += m_dir.path() + u"/"_s + file + u" x\n"_s;
    QCOMPARE(QString::fromUtf8(outcome.out), expected);
}

QTEST_GUILESS_MAIN(TestFolderCommandLine)
#include "tst_FolderCommandLine.moc"
