// A list keeps its rows' texts packed in shared blocks and copies them into new blocks once most of what it
// holds is no longer used. Through any mix of changes its rows must read as a plain list of strings would,
// and texts read from it earlier must stay as they were.

#include "lists/IndexedRowList.h"

#include <QRandomGenerator>
#include <QTest>
#include <vector>

namespace {
struct PlainRow {
    QString text;
    QStringList subItems;
};
} // namespace

class TestIndexedRowListRows : public QObject {
    Q_OBJECT
private slots:
    void rowsReadAsAPlainListThroughEveryChange();
};

void TestIndexedRowListRows::rowsReadAsAPlainListThroughEveryChange()
{
    QRandomGenerator random(1213);
    const auto someText = [&random] {
        // Mostly short texts, some empty, some too long to share a block; letters outside ASCII too. Long
        // ones make enough text go unused for the list to compact it many times over.
        const int length = random.bounded(8) == 0 ? 257 + random.bounded(6000) : random.bounded(12);
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(random.bounded(4) == 0 ? u'\u00e0' + random.bounded(4) : u'a' + random.bounded(3));
        return text;
    };
    IndexedRowList list;
    list.setIndexed(true);
    std::vector<PlainRow> plain;
    std::vector<std::pair<QString, QString>> held; // a text read from the list, and what it read then
    for (int change = 0; change < 10000; ++change) {
        const int rows = list.count();
        const int row = rows == 0 ? 0 : random.bounded(rows);
        switch (random.bounded(rows == 0 ? 2 : 9)) {
        case 0: {
            const QString text = someText();
            const QStringList subItems = random.bounded(3) == 0 ? QStringList{someText(), someText()} : QStringList{};
            list.append(text, subItems);
            plain.push_back({text, subItems});
            break;
        }
        case 1: {
            const QStringList texts{someText(), someText(), someText()};
            list.appendMany(texts);
            for (const QString& text : texts)
                plain.push_back({text, {}});
            break;
        }
        case 2:
        case 3:
        case 7: {
            const QString text = someText();
            list.setText(row, text);
            plain[static_cast<size_t>(row)].text = text;
            break;
        }
        case 4: {
            const int other = random.bounded(rows);
            list.swapRows(row, other);
            std::swap(plain[static_cast<size_t>(row)], plain[static_cast<size_t>(other)]);
            break;
        }
        case 5:
            list.removeAt(row);
            plain.erase(plain.begin() + row);
            break;
        case 6: {
            if (random.bounded(4) != 0)
                break;
            // Now and then most of the rows, as a filter would.
            std::vector<int> positions;
            for (int at = 0; at < rows; ++at)
                if (random.bounded(random.bounded(2) == 0 ? 10 : 3) != 0)
                    positions.push_back(at);
            list.removeRows(positions);
            for (auto at = positions.rbegin(); at != positions.rend(); ++at)
                plain.erase(plain.begin() + *at);
            break;
        }
        default:
            if (random.bounded(100) == 0) {
                list.clear();
                plain.clear();
            }
            break;
        }
        if (list.count() > 0 && random.bounded(3) == 0) {
            const int at = random.bounded(list.count());
            QString copy = list.text(at);
            held.emplace_back(copy, plain[static_cast<size_t>(at)].text);
            copy.append(QStringLiteral("changed")); // a change to a copy reaches nothing else
        }

        QCOMPARE(list.count(), static_cast<int>(plain.size()));
        for (int at = 0; at < list.count(); ++at) {
            const PlainRow& expected = plain[static_cast<size_t>(at)];
            QVERIFY2(list.text(at) == expected.text,
                     qPrintable(QStringLiteral("change %1, row %2").arg(change).arg(at)));
            QCOMPARE(list.subItemCount(at), static_cast<int>(expected.subItems.size()));
            for (int item = 1; item <= expected.subItems.size(); ++item)
                QCOMPARE(list.subItem(at, item), expected.subItems[item - 1]);
        }
        if (random.bounded(8) == 0 && !plain.empty()) {
            // The index, made again after the texts moved, still answers for every row.
            QVERIFY(list.containsText(plain[static_cast<size_t>(random.bounded(static_cast<int>(plain.size())))].text));
            QVERIFY(!list.containsText(QStringLiteral("#")));
        }
    }
    for (const auto& [copy, expected] : held)
        QCOMPARE(copy, expected);
}

QTEST_GUILESS_MAIN(TestIndexedRowListRows)
#include "tst_IndexedRowListRows.moc"
