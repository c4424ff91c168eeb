// The results list's text index must answer exactly as a full scan would after bulk removals and clears,
// whichever way removeRows keeps it up to date, and whenever appended rows join it.

#include "lists/IndexedRowList.h"

#include <QRandomGenerator>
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
    void mixedChangesKeepTheIndexExact();
    void timesFoundSurviveEveryChange();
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

// Appends, edits, swaps and removals in a random order, the index asked only now and then, so that rows
// appended since the last look-up meet every kind of change.
void TestIndexedRowListIndex::mixedChangesKeepTheIndexExact()
{
    QRandomGenerator random(20261213);
    const auto someText = [&random] { return QString(QChar(u'a' + random.bounded(6))); };
    IndexedRowList list;
    list.setIndexed(true);
    for (int change = 0; change < 3000; ++change) {
        const int rows = list.count();
        switch (random.bounded(rows == 0 ? 2 : 7)) {
        case 0:
            list.append(someText());
            break;
        case 1:
            list.appendMany({someText(), someText(), someText()});
            break;
        case 2:
            list.setText(random.bounded(rows), someText());
            break;
        case 3:
            list.swapRows(random.bounded(rows), random.bounded(rows));
            break;
        case 4:
            list.removeAt(random.bounded(rows));
            break;
        case 5:
            list.removeRows(std::vector<int>{random.bounded(rows), random.bounded(rows), random.bounded(rows)});
            break;
        default:
            if (random.bounded(20) == 0)
                list.clear();
            break;
        }
        if (random.bounded(4) == 0)
            for (char16_t letter = u'a'; letter <= u'f'; ++letter) {
                const QString text(QChar{letter});
                QVERIFY2(list.containsText(text) == scanFinds(list, text),
                         qPrintable(QStringLiteral("change %1, text %2").arg(change).arg(text)));
            }
    }
}

// The Count column: a text turned away by admitText counts once more on the row that holds it, through
// sorts, removals that rebuild the index and the copying of long texts into fresh blocks, until no row holds
// it any more.
void TestIndexedRowListIndex::timesFoundSurviveEveryChange()
{
    QRandomGenerator random(7);
    // Long texts, so that removals soon leave most of the stored text unused and the list copies the rest.
    const auto textOf = [](int letter) { return QString(2000, QChar(u'a' + letter)); };
    IndexedRowList list;
    list.addColumn(QStringLiteral("Results"));
    list.addColumn(QStringLiteral("Count"), IndexedRowList::kTimesFound);
    list.setIndexed(true);
    QHash<QString, qint64> again; // the model: times each text was turned away while a row held it
    const auto rowsHolding = [&list](const QString& text) {
        qint64 rows = 0;
        for (int row = 0; row < list.count(); ++row)
            rows += list.text(row) == text ? 1 : 0;
        return rows;
    };
    for (int change = 0; change < 1500; ++change) {
        const int rows = list.count();
        const QString text = textOf(random.bounded(6));
        switch (random.bounded(rows == 0 ? 1 : 5)) {
        case 0:
            if (list.admitText(text))
                list.append(text, quint32(change + 1));
            else
                ++again[text];
            break;
        case 1:
            list.removeRows(std::vector<int>{random.bounded(rows), random.bounded(rows), random.bounded(rows)});
            break;
        case 2:
            list.sortByColumn(random.bounded(2), random.bounded(2) ? Qt::AscendingOrder : Qt::DescendingOrder);
            break;
        case 3:
            list.sortByTag();
            break;
        default:
            list.removeAt(random.bounded(rows));
            break;
        }
        for (auto entry = again.begin(); entry != again.end();)
            entry = rowsHolding(entry.key()) == 0 ? again.erase(entry) : std::next(entry);
        for (int row = 0; row < list.count(); ++row) {
            const QString rowText = list.text(row);
            QCOMPARE(list.timesFound(row), rowsHolding(rowText) + again.value(rowText));
            QCOMPARE(list.cell(row, 1), QString::number(list.timesFound(row)));
        }
    }
}

QTEST_GUILESS_MAIN(TestIndexedRowListIndex)
#include "tst_IndexedRowListIndex.moc"
