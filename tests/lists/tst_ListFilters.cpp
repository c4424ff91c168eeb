// The four list filters: which rows go, which stay and in what order.

#include "lists/IndexedRowList.h"
#include "lists/ListFilters.h"
#include "support/ListRows.h"

#include <QTest>

namespace {
// One value per free filter function in the list filters; the data rows keep it as an int and
// filters() casts it back.
enum class Filter { ItemsContaining, ItemsNotContaining, SubItemsContaining, SubItemsNotContaining };

void run(Filter filter, IndexedRowList& list, const QString& text)
{
    switch (filter) {
    case Filter::ItemsContaining:
        removeRowsContaining(list, text);
        break;
    case Filter::ItemsNotContaining:
        removeRowsNotContaining(list, text);
        break;
    case Filter::SubItemsContaining:
        removeSubItemsContaining(list, text);
        break;
    case Filter::SubItemsNotContaining:
        removeSubItemsNotContaining(list, text);
        break;
    }
}

// The UTF-8 decoding keeps non-ASCII data such as "ÄRGER" and "ſun" intact; splitting keeps empty
// parts, so "a||c" gives three rows, the middle one empty.
QStringList split(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char('|'));
}
} // namespace

class TestListFilters : public QObject {
    Q_OBJECT

private slots:
    void filters_data();
    void filters();
    void subItemsKeepTheirRows();
    void selectionFollowsItsRow();
};

void TestListFilters::filters_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("subItems"); // per row; "-" for a row without a sub-item
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("remaining");

    const auto in = int(Filter::ItemsContaining);
    const auto notIn = int(Filter::ItemsNotContaining);
    const auto subIn = int(Filter::SubItemsContaining);
    const auto subNotIn = int(Filter::SubItemsNotContaining);
    // Three spellings of the ".txt" ending, one file without it, and one whose only "txt" is in
    // its folder name.
    const QStringList files = split("/d/a.txt|/d/B.TXT|/d/c.Txt|/d/d.csv|/d/txt/e.log");
    // A "-" for every row, so none of these rows gets a sub-item.
    const QStringList none = QStringList(files.size(), QStringLiteral("-"));

    // The folder name "txt" counts as a match too, so only "/d/d.csv" is left.
    QTest::newRow("containing, capitals match any case")
        << in << files << none << QStringLiteral("TXT") << split("/d/d.csv");
    QTest::newRow("not containing, capitals keep any case")
        << notIn << files << none << QStringLiteral("TXT") << split("/d/a.txt|/d/B.TXT|/d/c.Txt|/d/txt/e.log");
    // "/d/txt/e.log" survives because its "txt" follows a slash, not a dot.
    QTest::newRow("containing, mixed case")
        << in << files << none << QStringLiteral(".tXt") << split("/d/d.csv|/d/txt/e.log");
    QTest::newRow("containing, nothing matches") << in << files << none << QStringLiteral("zzz") << files;
    QTest::newRow("not containing, nothing matches")
        << notIn << files << none << QStringLiteral("zzz") << QStringList();
    // Upper-case "/D/" still matches the "/d/" that every row holds, so the list ends empty.
    QTest::newRow("containing, every row") << in << files << none << QStringLiteral("/D/") << QStringList();
    // The leading blank is part of the search text: "a.txt" and "txt" have no blank before "txt",
    // so they stay.
    QTest::newRow("leading blank matches only a blank")
        << in << split("a txt|a.txt| txt|txt") << split("-|-|-|-") << QStringLiteral(" txt") << split("a.txt|txt");
    QTest::newRow("not containing, leading blank")
        << notIn << split("a txt|a.txt| txt|txt") << split("-|-|-|-") << QStringLiteral(" txt") << split("a txt| txt");
    // "äR" matches both "ÄRGER" and "ärger" in any case, but a plain "a" is another letter, so
    // "arger" stays.
    QTest::newRow("non-ASCII letters ignore case")
        << in << split("ÄRGER|ärger|arger") << split("-|-|-") << QStringLiteral("äR") << split("arger");
    // Lower-case forms decide, not case folding: the Kelvin sign lowers to k, the long s stays itself.
    QTest::newRow("Kelvin sign in the text")
        << in << split("Kite|Kite|site") << split("-|-|-") << QStringLiteral("K") << split("site");
    QTest::newRow("long s is not s") << in << split("sun|ſun") << split("-|-") << QStringLiteral("ſ") << split("sun");
    // An empty search text is found in every cell, the empty middle row included, so all rows go.
    QTest::newRow("empty text is in every cell") << in << split("a||c") << split("-|-|-") << QString() << QStringList();
    QTest::newRow("empty list") << in << QStringList() << QStringList() << QStringLiteral("a") << QStringList();

    const QStringList results = split("r1|r2|r3|r4");
    // Row r3 gets no sub-item at all because of the "-".
    const QStringList cells = split("Alpha|beta|-|ALPHABET");
    // Case is ignored here as well: "Alpha" and "ALPHABET" both contain "alpha", so r1 and r4 go.
    QTest::newRow("sub-items containing") << subIn << results << cells << QStringLiteral("alpha") << split("r2|r3");
    QTest::newRow("sub-items not containing")
        << subNotIn << results << cells << QStringLiteral("alpha") << split("r1|r4");
    // r1 lacks "bet" and r3 has no cell to search, so both go; "beta" and "ALPHABET" keep r2 and
    // r4.
    QTest::newRow("sub-items: a missing cell contains nothing")
        << subNotIn << results << cells << QStringLiteral("BET") << split("r2|r4");
    // The row text "alpha" is never searched; neither sub-item "x" nor "y" holds it, so both rows
    // stay.
    QTest::newRow("sub-items look only at the second column")
        << subIn << split("alpha|x") << split("x|y") << QStringLiteral("alpha") << split("alpha|x");
}

void TestListFilters::filters()
{
    QFETCH(int, filter);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, subItems);
    QFETCH(QString, text);
    QFETCH(QStringList, remaining);

    IndexedRowList list;
    for (int row = 0; row < rows.size(); ++row) {
        // Rows marked "-" are added without sub-items, which is not the same as a row with one
        // empty sub-item.
        if (subItems[row] == QLatin1String("-"))
            list.append(rows[row]);
        else
            list.append(rows[row], {subItems[row]});
    }
    run(Filter(filter), list, text);
    QCOMPARE(rowTexts(list), remaining);
}

void TestListFilters::subItemsKeepTheirRows()
{
    IndexedRowList list;
    list.append(QStringLiteral("a"), {QStringLiteral("keep 1")});
    list.append(QStringLiteral("b"), {QStringLiteral("drop")});
    list.append(QStringLiteral("c"), {QStringLiteral("keep 2")});
    // Capital "DROP" matches "drop", so row b goes, and the test checks that each sub-item stays
    // with its row's new position.
    removeSubItemsContaining(list, QStringLiteral("DROP"));
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.subItem(0, 1), QStringLiteral("keep 1"));
    QCOMPARE(list.subItem(1, 1), QStringLiteral("keep 2"));
}

void TestListFilters::selectionFollowsItsRow()
{
    IndexedRowList list;
    for (const QString& text : split("x1|y|x2|z"))
        list.append(text);
    // Row 3 is "z"; once "x1" and "x2" are removed by the capital "X", "z" sits at row 1, and the
    // selection must move with it.
    list.setSelectedRow(3);
    removeRowsContaining(list, QStringLiteral("X"));
    QCOMPARE(rowTexts(list), split("y|z"));
    QCOMPARE(list.selectedRow(), 1);
}

QTEST_GUILESS_MAIN(TestListFilters)
#include "tst_ListFilters.moc"
