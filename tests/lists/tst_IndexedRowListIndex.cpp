// The results list's text index must answer exactly as a full scan would after bulk removals and clears,
// whichever way removeRows keeps it up to date.

#include "lists/IndexedRowList.h"

#include <QTest>

using Positions = std::vector<int>;
Q_DECLARE_METATYPE(Positions)

namespace {
const QStringList kTexts{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c"),
                         QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("a")};

bool scanFinds(const IndexedRowList& list, const QString& text)
{
    for (int row = 0; row < list.count(); ++row)
        if (list.text(row) == text)
            return true;
    return false;
}
} // namespace

class TestIndexedRowListIndex : public QObject {
    Q_OBJECT
private slots:
    void removalsKeepTheIndexExact_data();
    void removalsKeepTheIndexExact();
    void clearEmptiesTheIndex();
};

void TestIndexedRowListIndex::removalsKeepTheIndexExact_data()
{
    QTest::addColumn<Positions>("positions");
    QTest::addColumn<QStringList>("remaining");

    QTest::newRow("a few rows: removed one by one from the index")
        << Positions{0, 3} << QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"),
                                          QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("a")};
    QTest::newRow("most rows: the index is rebuilt")
        << Positions{0, 1, 2, 3, 4, 6} << QStringList{QStringLiteral("d"), QStringLiteral("a")};
    QTest::newRow("every row") << Positions{7, 6, 5, 4, 3, 2, 1, 0} << QStringList{};
}

void TestIndexedRowListIndex::removalsKeepTheIndexExact()
{
    QFETCH(Positions, positions);
    QFETCH(QStringList, remaining);
    IndexedRowList list;
    list.setIndexed(true);
    list.appendMany(kTexts);
    list.removeRows(positions);

    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.text(row);
    QCOMPARE(texts, remaining);
    for (const QString& text : kTexts + QStringList{QStringLiteral("z")})
        QCOMPARE(list.containsText(text), scanFinds(list, text));

    // Later changes still keep it exact: one "a" less, then a new text.
    list.append(QStringLiteral("f"));
    if (const qsizetype at = texts.indexOf(QStringLiteral("a")); at >= 0)
        list.removeAt(static_cast<int>(at));
    for (const QString& text : kTexts + QStringList{QStringLiteral("f")})
        QCOMPARE(list.containsText(text), scanFinds(list, text));
}

void TestIndexedRowListIndex::clearEmptiesTheIndex()
{
    IndexedRowList list;
    list.setIndexed(true);
    list.appendMany(kTexts);
    list.clear();
    QVERIFY(!list.containsText(QStringLiteral("a")));
    list.append(QStringLiteral("a"));
    QVERIFY(list.containsText(QStringLiteral("a")));
    QVERIFY(!list.containsText(QStringLiteral("b")));
}

QTEST_GUILESS_MAIN(TestIndexedRowListIndex)
#include "tst_IndexedRowListIndex.moc"
