// Copies that share blocks must behave as independent strings: the right text, NUL-terminated, unchanged by
// changes to any other copy or to the store, and still whole after the store is gone.

#include "kernel/SharedTextBlocks.h"

#include <memory>
#include <QRandomGenerator>
#include <QTest>
#include <vector>

class TestSharedTextBlocks : public QObject {
    Q_OBJECT
private slots:
    void copiesStayIndependent();
};

void TestSharedTextBlocks::copiesStayIndependent()
{
    QRandomGenerator random(7);
    const auto someText = [&random] {
        // Mostly short rows, now and then one too long to share a block; letters outside ASCII too.
        const int length = random.bounded(10) == 0 ? 300 + random.bounded(200) : random.bounded(40);
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(random.bounded(3) == 0 ? u'\u00e9' + random.bounded(20) : u'a' + random.bounded(26));
        return text;
    };

    auto blocks = std::make_unique<SharedTextBlocks>();
    std::vector<SharedTextBlocks::Slot> places;
    std::vector<QString> copies;
    std::vector<QString> expected; // made the ordinary way
    for (int i = 0; i < 5000; ++i) {
        const QString text = someText();
        places.push_back(blocks->store(text));
        copies.push_back(blocks->text(places.back()));
        expected.push_back(QString(text.constData(), text.size()));
    }
    for (size_t i = 0; i < copies.size(); ++i) {
        QCOMPARE(copies[i], expected[i]);
        QCOMPARE(copies[i].utf16()[copies[i].size()], u'\0');
    }
    const std::vector<QString> stored = expected;

    // Changes to some copies, before and after the maker is gone, every way a string grows or shrinks in
    // place; then every copy must hold what the same changes give on ordinary strings.
    const auto change = [&](size_t at) {
        const QString more = someText();
        for (QString* text : {&copies[at], &expected[at]}) {
            switch (at % 5) {
            case 0:
                text->append(more);
                break;
            case 1:
                text->prepend(more);
                break;
            case 2:
                text->chop(1);
                break;
            case 3:
                if (!text->isEmpty())
                    (*text)[0] = u'!';
                break;
            default:
                text->insert(text->size() / 2, more);
                break;
            }
        }
    };
    for (int i = 0; i < 2000; ++i)
        change(static_cast<size_t>(random.bounded(static_cast<int>(copies.size()))));
    // The store still gives what it was given, and more texts stored after the changes leave them alone.
    for (size_t i = 0; i < places.size(); ++i) {
        QCOMPARE(blocks->view(places[i]), stored[i]);
        QCOMPARE(blocks->text(places[i]), stored[i]);
    }
    for (int i = 0; i < 500; ++i)
        blocks->store(someText());
    blocks.reset();
    // Copies dropped, so that some blocks end with one copy left, which may change in place.
    for (size_t i = 0; i < copies.size(); i += 2)
        copies[i] = expected[i] = QString();
    for (int i = 0; i < 2000; ++i)
        change(static_cast<size_t>(random.bounded(static_cast<int>(copies.size()))));
    for (size_t i = 0; i < copies.size(); ++i)
        QVERIFY2(copies[i] == expected[i], qPrintable(QStringLiteral("copy %1").arg(i)));
}

QTEST_GUILESS_MAIN(TestSharedTextBlocks)
#include "tst_SharedTextBlocks.moc"
