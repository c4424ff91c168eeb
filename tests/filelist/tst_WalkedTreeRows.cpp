// The rows of a walked tree: the folders breadth-first, each folder's files in name order, each file's matches in
// text order, whatever the number of threads that read and search ahead and whether the files are all known at
// the start or found as the run goes; binary files found by the reader give none.

#include "extract/ExtractionEngine.h"
#include "extract/GrowingTexts.h"
#include "extract/MatchSink.h"
#include "filelist/FilesUnderFolder.h"
#include "regex/Pcre2RegexEngine.h"
#include "support/Fakes.h"
#include "support/PathRowSink.h"

#include <chrono>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace Qt::StringLiterals;

class TestWalkedTreeRows : public QObject {
    Q_OBJECT

private slots:
    void sameOrderWithAnyNumberOfThreads();
};

void TestWalkedTreeRows::sameOrderWithAnyNumberOfThreads()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Three levels of folders, named so that name order and creation order differ; each folder holds a few files
    // of several matches, and one binary file that the reader must leave out.
    QStringList expected;
    QStringList level{dir.path()};
    for (int depth = 0; depth < 3; ++depth) {
        QStringList next;
        for (const QString& folder : std::as_const(level)) {
            for (int file : {2, 0, 1}) {
                const QString path = folder + u"/file%1.txt"_s.arg(file);
                QFile out(path);
                QVERIFY(out.open(QIODevice::WriteOnly));
                for (int word = 0; word < 3; ++word)
                    out.write(u"w%1x%2 "_s.arg(file).arg(word).toUtf8());
            }
            QFile binary(folder + u"/file0.bin"_s);
            QVERIFY(binary.open(QIODevice::WriteOnly) && binary.write("w9x9\0", 5) == 5);
            QStringList files{u"file0.txt"_s, u"file1.txt"_s, u"file2.txt"_s};
            for (const QString& file : files)
                for (int word = 0; word < 3; ++word)
                    expected << folder + u'/' + file + u" w"_s + file.at(4) + u'x' + QString::number(word);
            if (depth < 2)
                for (const QString& sub : {u"c"_s, u"a"_s, u"B"_s}) {
                    QVERIFY(QDir(folder).mkdir(sub));
                    next << folder + u'/' + sub;
                }
        }
        // Breadth-first: the next level's folders, each parent's in name order without regard to case.
        QStringList sorted;
        for (qsizetype at = 0; at < next.size(); at += 3)
            sorted << next[at + 1] << next[at + 2] << next[at];
        level = sorted;
    }

    FakeServices fakes;
    const QStringList files = filesUnderFolder(dir.path(), u"*.*"_s, fakes.errors, {}).files;
    QCOMPARE(files.size(), 13 * 4);
    int skipped = 0;
    // The files given all at once, or found as the run goes (a walk on another thread that hands them over
    // one by one, so that the run and its readers wait for the next file again and again).
    const auto rowsWith = [&](int threads, bool growing) {
        ExtractionEngine engine([] { return std::make_unique<Pcre2RegexEngine>(); });
        engine.setThreads(threads);
        PathRowSink sink;
        const std::atomic<bool> stop{false};
        const FixedTexts given(files, QList<bool>(files.size(), true));
        GrowingTexts found;
        std::thread walk;
        if (growing)
            walk = std::thread([&] {
                for (const QString& file : files) {
                    const qsizetype slash = file.lastIndexOf(u'/') + 1;
                    found.append(file.left(slash), {file.sliced(slash)}, true);
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                found.finish();
            });
        const ExtractionOutcome outcome = engine.run(growing ? static_cast<const TextSource&>(found) : given,
                                                     FixedTexts({u"w\\dx\\d"_s}), {}, sink, fakes.errors, {}, stop);
        if (walk.joinable())
            walk.join();
        skipped = outcome.binarySkipped;
        return sink.rows;
    };
    for (bool growing : {false, true}) {
        for (int threads : {1, 8, 0}) {
            QCOMPARE(rowsWith(threads, growing), expected);
            QCOMPARE(skipped, 13);
        }
    }
    QCOMPARE(fakes.errors.reports.size(), 0);
}

QTEST_GUILESS_MAIN(TestWalkedTreeRows)
#include "tst_WalkedTreeRows.moc"
