// The paths a walk finds as a run goes: each path as appended, folder by folder, and a folder's paths let go once
// the run has passed them, while a run over more files than it keeps at once still gives every row in order.

#include "extract/ExtractionEngine.h"
#include "extract/GrowingTexts.h"
#include "extract/MatchSink.h"
#include "regex/Pcre2RegexEngine.h"
#include "support/Fakes.h"
#include "support/PathRowSink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace Qt::StringLiterals;

class TestGrowingTexts : public QObject {
    Q_OBJECT

private slots:
    void pathsAsAppendedUntilPassed();
    void runOverManyFilesGivesEveryRow();
    void walkFarAheadWaitsForTheRun();
};

void TestGrowingTexts::pathsAsAppendedUntilPassed()
{
    GrowingTexts texts;
    texts.append(u"/a/"_s, {u"1"_s, u"22"_s, u"333"_s}, true);
    texts.append(u"/a/"_s, {}, true); // a folder without files adds nothing
    texts.append(QString(), {u"given"_s}, false);
    texts.append(u"/b/c/"_s, {u"x"_s, u""_s, u"yy"_s}, true);
    const QStringList all{u"/a/1"_s, u"/a/22"_s, u"/a/333"_s, u"given"_s, u"/b/c/x"_s, u"/b/c/"_s, u"/b/c/yy"_s};
    const QList<bool> textOnly{true, true, true, false, true, true, true};
    QCOMPARE(texts.count(), all.size());
    for (int i = 0; i < all.size(); ++i) {
        QCOMPARE(texts.text(i), all[i]);
        QCOMPARE(texts.textOnly(i), textOnly[i]);
    }
    QCOMPARE(texts.text(-1), QString());
    QCOMPARE(texts.text(7), QString());
    // Passing part of a folder keeps all of it; passing the whole lets it go. Nothing else changes.
    for (const auto& [passed, firstKept] : {std::pair{2, 0}, std::pair{3, 3}, std::pair{4, 4}, std::pair{1, 4}}) {
        texts.passed(passed);
        QCOMPARE(texts.count(), all.size());
        for (int i = 0; i < all.size(); ++i)
            QCOMPARE(texts.text(i), i < firstKept ? QString() : all[i]);
    }
    texts.finish();
    const std::atomic<bool> stop{false};
    QCOMPARE(texts.waitForCount(7, stop), 7);
}

void TestGrowingTexts::runOverManyFilesGivesEveryRow()
{
    // More files than the run keeps before telling the source it has passed them, in folders of uneven sizes,
    // found one folder at a time by another thread.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<QStringList> folders;
    QStringList expected;
    int number = 0;
    for (int folder = 0; folder < 7; ++folder) {
        QStringList names;
        const QString path = dir.path() + u"/f%1/"_s.arg(folder);
        QVERIFY(QDir().mkpath(path));
        for (int file = 0; file < 40 + folder * 37; ++file, ++number) {
            const QString name = u"n%1.txt"_s.arg(file, 4, 10, QLatin1Char('0'));
            QFile out(path + name);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(u"w%1 w%1x"_s.arg(number).toUtf8()) > 0);
            names << name;
            expected << path + name + u" w"_s + QString::number(number);
        }
        folders << names;
    }
    QVERIFY(number > 600);
    FakeServices fakes;
    for (int threads : {8, 1, 0}) {
        GrowingTexts found;
        std::thread walk([&] {
            for (int folder = 0; folder < folders.size(); ++folder)
                found.append(dir.path() + u"/f%1/"_s.arg(folder), folders[folder], true);
            found.finish();
        });
        ExtractionEngine engine([] { return std::make_unique<Pcre2RegexEngine>(); });
        engine.setThreads(threads);
        PathRowSink sink;
        const std::atomic<bool> stop{false};
        engine.run(found, FixedTexts({u"w\\d+\\b"_s}), {}, sink, fakes.errors, {}, stop);
        walk.join();
        QCOMPARE(sink.rows, expected);
    }
    QCOMPARE(fakes.errors.reports.size(), 0);
}

void TestGrowingTexts::walkFarAheadWaitsForTheRun()
{
    // A walk of 400 folders of 100 files that nothing reads: it holds back once some thousands of paths wait,
    // goes on as the run passes them, and ends without waiting once the source is abandoned or stopped.
    QStringList names;
    for (int file = 0; file < 100; ++file)
        names << QString::number(file);
    for (const bool byStop : {false, true}) {
        GrowingTexts found;
        std::atomic<bool> stop{false};
        std::atomic<int> folders{0};
        std::thread walk([&] {
            for (int folder = 0; folder < 400; ++folder, ++folders)
                found.append(u"/f%1/"_s.arg(folder), names, true, &stop);
            found.finish();
        });
        QTRY_VERIFY(found.count() >= 1000);
        QTest::qWait(50);
        const int held = found.count();
        QVERIFY2(held < 40000 && held <= 8192 + 100, qPrintable(QString::number(held)));
        found.passed(held);
        QCOMPARE(found.text(held - 1), QString());
        QTRY_VERIFY(found.count() > held);
        QCOMPARE(found.text(held), u"/f%1/%2"_s.arg(held / 100).arg(held % 100));
        if (byStop)
            stop = true;
        else
            found.abandon();
        walk.join();
        QCOMPARE(found.count(), 40000);
        QCOMPARE(folders.load(), 400);
    }
}

QTEST_GUILESS_MAIN(TestGrowingTexts)
#include "tst_GrowingTexts.moc"
