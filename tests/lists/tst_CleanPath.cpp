// Path cleaning and the exact row-text membership test.

#include "lists/CleanPath.h"
#include "lists/IndexedRowList.h"

#include <QTest>

class TestCleanPath : public QObject {
    Q_OBJECT

private slots:
    void cleanPathCases_data();
    void cleanPathCases();
    void listContainsTextCases_data();
    void listContainsTextCases();
};

// The rows expect inner runs to lose one slash per non-overlapping pair, read left to right (three
// give two, five give three), while a leading run shrinks to a single slash.
void TestCleanPath::cleanPathCases_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("cleaned");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("relative, clean") << QStringLiteral("a/b.txt") << QStringLiteral("a/b.txt");
    QTest::newRow("absolute, clean") << QStringLiteral("/home/u/a.txt") << QStringLiteral("/home/u/a.txt");
    QTest::newRow("folder ending in / joined with /")
        << QStringLiteral("/home/u//a.txt") << QStringLiteral("/home/u/a.txt");
    QTest::newRow("root folder joined with /") << QStringLiteral("//a.txt") << QStringLiteral("/a.txt");
    QTest::newRow("inner pairs") << QStringLiteral("/a//b//c.txt") << QStringLiteral("/a/b/c.txt");
    QTest::newRow("inner run of three") << QStringLiteral("a///b") << QStringLiteral("a//b");
    QTest::newRow("inner run of four") << QStringLiteral("a////b") << QStringLiteral("a//b");
    QTest::newRow("inner run of five") << QStringLiteral("a/////b") << QStringLiteral("a///b");
    // A trailing pair is treated like an inner one: it becomes a single slash.
    QTest::newRow("trailing pair") << QStringLiteral("a//") << QStringLiteral("a/");
    QTest::newRow("leading run of four") << QStringLiteral("////a//b") << QStringLiteral("/a/b");
    QTest::newRow("leading run of three") << QStringLiteral("///a") << QStringLiteral("/a");
    QTest::newRow("separators only") << QStringLiteral("////") << QStringLiteral("/");
    QTest::newRow("single separator") << QStringLiteral("/") << QStringLiteral("/");
    // The C++ literal holds two backslashes; they are kept because only "/" counts as a separator.
    QTest::newRow("backslashes are names here") << QStringLiteral("a\\\\b") << QStringLiteral("a\\\\b");
    // Blanks at either end and inside a name are left alone; only the slashes change.
    QTest::newRow("blanks kept") << QStringLiteral(" /a b//c ") << QStringLiteral(" /a b/c ");
}

void TestCleanPath::cleanPathCases()
{
    QFETCH(QString, path);
    QFETCH(QString, cleaned);
    QCOMPARE(cleanPath(path), cleaned);
}

void TestCleanPath::listContainsTextCases_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("contained");

    // The first row appears twice, so the indexed list must also cope with duplicate rows.
    const QStringList rows{QStringLiteral("/D/FILE.TXT"), QStringLiteral("/d/other.txt"),
                           QStringLiteral("/D/FILE.TXT")};
    QTest::newRow("empty list") << QStringList() << QStringLiteral("a") << false;
    QTest::newRow("empty list, empty text") << QStringList() << QString() << false;
    QTest::newRow("exact") << rows << QStringLiteral("/d/other.txt") << true;
    // Matching is case-sensitive and on the whole row: neither a case variant, a prefix nor an
    // added blank matches.
    QTest::newRow("case differs") << rows << QStringLiteral("/d/file.txt") << false;
    QTest::newRow("part of a row") << rows << QStringLiteral("/d/other") << false;
    QTest::newRow("trailing blank") << rows << QStringLiteral("/d/other.txt ") << false;
    // A list holding one empty row does contain the empty text, while an empty list contains
    // nothing, not even the empty text.
    QTest::newRow("empty row") << QStringList{QString()} << QString() << true;
}

void TestCleanPath::listContainsTextCases()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, text);
    QFETCH(bool, contained);
    // The same answer is expected whether or not the list keeps its index, so both ways of looking
    // up must agree.
    for (bool indexed : {false, true}) {
        IndexedRowList list;
        list.setIndexed(indexed);
        list.appendMany(rows);
        QCOMPARE(listContainsText(list, text), contained);
    }
}

QTEST_GUILESS_MAIN(TestCleanPath)
#include "tst_CleanPath.moc"
