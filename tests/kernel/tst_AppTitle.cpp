// The application title: the product name cut back word by word.

#include "io/FileExists.h"
#include "kernel/AppTitle.h"

#include <QTemporaryDir>
#include <QTest>

// The rows expect that a name with a space always loses at least its last word, and loses more
// while it is over forty characters; a name without a space is left as it is.
class TestAppTitle : public QObject {
    Q_OBJECT
private slots:
    void cutsWordByWord_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("one word stays") << QStringLiteral("Quarrow") << QStringLiteral("Quarrow");
        QTest::newRow("two short words lose the second") << QStringLiteral("Quarrow Pro") << QStringLiteral("Quarrow");
        QTest::newRow("three words lose one") << QStringLiteral("A B C") << QStringLiteral("A B");
        // Fifty characters: dropping "Iota" leaves 45, still over forty, so "Theta" goes too,
        // leaving 39.
        QTest::newRow("long name cut to forty") << QStringLiteral("Alpha Beta Gamma Delta Epsilon Zeta Eta Theta Iota")
                                                << QStringLiteral("Alpha Beta Gamma Delta Epsilon Zeta Eta");
        // Fifty characters but no space to cut at, so the whole word is kept.
        QTest::newRow("long single word stays whole") << QString(50, u'x') << QString(50, u'x');
        // The cut falls at the last space, so the word dropped here is the empty one after it.
        QTest::newRow("trailing space is the cut") << QStringLiteral("Quarrow ") << QStringLiteral("Quarrow");
        QTest::newRow("empty") << QString() << QString();
    }
    void cutsWordByWord()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(cutAppTitle(name), title);
    }

    void setAppTitleUsesTheProductName()
    {
        // A title set beforehand must be replaced, not kept, when the title is derived.
        setApplicationTitle(QStringLiteral("something else"));
        deriveApplicationTitle();
        QCOMPARE(applicationTitle(), QStringLiteral("Quarrow"));
    }

    // An empty path counts as absent, a folder counts as existing, and a space in the name is no
    // obstacle.
    void existingFiles()
    {
        QTemporaryDir dir;
        QVERIFY(!fileExists(QString()));
        QVERIFY(!fileExists(dir.filePath(QStringLiteral("missing"))));
        QVERIFY(fileExists(dir.path()));
        QFile file(dir.filePath(QStringLiteral("a b.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(fileExists(file.fileName()));
    }
};

QTEST_GUILESS_MAIN(TestAppTitle)
#include "tst_AppTitle.moc"
