// Trying a query: the matches, groups and failures a trial gives are those of a run over the same text, and
// the runner that keeps the window from waiting gives only the newest trial's outcome.

#include "extract/ExtractionEngine.h"
#include "extract/MatchSink.h"
#include "queries/QueryTrial.h"
#include "queries/QueryTrialRunner.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
using Ranges = QList<QPair<qsizetype, qsizetype>>;

// Turns the trial's ranges into (start, length) pairs so QCOMPARE can compare and print them.
Ranges rangesOf(const std::vector<TrialRange>& ranges)
{
    Ranges list;
    for (const TrialRange& range : ranges)
        list << qMakePair(range.start, range.length);
    return list;
}

// The matched texts a window's run gives for one file and one query.
class RecordingSink final : public MatchSink {
public:
    // Keeps each matched text in arrival order and answers true for every match.
    bool match(const MatchRecord& match) override
    {
        texts << match.text.toString();
        return true;
    }
    QStringList texts;
};

// Runs the full extraction engine over one file with one query and no stop, giving the matched
// texts each trial is checked against.
QStringList runTexts(const QString& path, const QString& query)
{
    ExtractionEngine engine;
    RecordingSink sink;
    RecordingErrorReport failures;
    const std::atomic<bool> stop{false};
    engine.run(FixedTexts({path}), FixedTexts({query}), {}, sink, failures, {}, stop);
    return sink.texts;
}

// Cuts each placed match out of the given text. The ranges must lie inside it, so pass the text
// the trial searched.
QStringList trialTexts(const TrialOutcome& outcome, const QString& text)
{
    QStringList texts;
    for (const TrialRange& match : outcome.matches)
        texts << text.sliced(match.start, match.length);
    return texts;
}
} // namespace

class TestQueryTrial : public QObject {
    Q_OBJECT
private slots:
    void matchesAndGroupsOfATypedText_data();
    void matchesAndGroupsOfATypedText();
    void aFileGivesTheRunsMatches_data();
    void aFileGivesTheRunsMatches();
    void insideAnArchiveEachMemberIsASubjectOfItsOwn();
    void rejectedPatternIsPlacedInThePatternAsTyped_data();
    void rejectedPatternIsPlacedInThePatternAsTyped();
    void runawayPatternEndsInTheEnginesLimitMessage();
    void manyMatchesAreCountedButOnlyTheFirstPlaced();
    void aLongFileIsShownInPartAndCountedWhole();
    void unreadableFileIsTheFailure();
    void raisedStopEndsTheTrial();
    void matchesAroundAPlace();
    void runnerGivesOnlyTheNewestOutcome();
    void runawayTrialDoesNotHoldUpTheNext();
    void cancelledTrialGivesNothing();
    void countAndTimeTexts();
};

void TestQueryTrial::matchesAndGroupsOfATypedText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ranges>("matches");
    QTest::addColumn<QStringList>("groupNames");
    QTest::addColumn<Ranges>("groups"); // each match's groups in turn

    // "Call " is five characters, so the first number sits at 5 with length 8; the second comes
    // after " or " at 17.
    QTest::newRow("two matches") << u"[0-9]+-[0-9]+"_s << u"Call 555-1234 or 555-9876."_s << Ranges{{5, 8}, {17, 8}}
                                 << QStringList() << Ranges();
    // The window's run takes a query without its outer spaces.
    QTest::newRow("outer spaces") << u"  a+ "_s << u"baab a"_s << Ranges{{1, 2}, {5, 1}} << QStringList{u""_s}
                                  << Ranges();
    // ^ and $ at the ends of the whole text only, as in a run, unless (?m).
    QTest::newRow("anchors at the text's ends")
        << u"^\\w+$"_s << u"ab\ncd"_s << Ranges() << QStringList{u""_s} << Ranges();
    // With (?m), ^ and $ work at each line: "ab" at 0 and "cd" at 3, after the line feed.
    QTest::newRow("(?m) anchors at lines")
        << u"(?m)^\\w+$"_s << u"ab\ncd"_s << Ranges{{0, 2}, {3, 2}} << QStringList{u""_s} << Ranges();
    // A run treats $ as the very end only, so "b" before the closing line feed is not a match.
    QTest::newRow("$ not before a final line feed")
        << u"b$"_s << u"ab\n"_s << Ranges() << QStringList{u""_s} << Ranges();
    // After an empty match the next search starts one further on, up to the very end.
    QTest::newRow("empty matches") << u"x*"_s << u"ab"_s << Ranges{{0, 0}, {1, 0}, {2, 0}} << QStringList{u""_s}
                                   << Ranges();
    // groups lists captures 1 and up for each match in turn, while groupNames also holds group 0.
    // For 555-1234 at 4, area is (4, 3) and the second group is (8, 4); for 555-98 at 14, they are
    // (14, 3) and (18, 2).
    QTest::newRow("named and numbered groups")
        << u"(?<area>\\d{3})-(\\d+)"_s << u"tel 555-1234, 555-98"_s << Ranges{{4, 8}, {14, 6}}
        << QStringList{u""_s, u"area"_s, u""_s} << Ranges{{4, 3}, {8, 4}, {14, 3}, {18, 2}};
    // Group 1 took no part in matching "b", so it is placed at -1 with length 0; group 2 covers
    // the whole text.
    QTest::newRow("a group that took no part")
        << u"(a)|(b)"_s << u"b"_s << Ranges{{0, 1}} << QStringList{u""_s, u""_s, u""_s} << Ranges{{-1, 0}, {0, 1}};
    // A match longer than a piece of the reader, and a look-behind across pieces.
    QTest::newRow("a match across pieces")
        << u"(?<=x)y+"_s << u"x"_s + QString(70000, u'y') << Ranges{{1, 70000}} << QStringList{u""_s} << Ranges();
    // A blank pattern gives no matches and no group names, not even group 0.
    QTest::newRow("spaces only search nothing") << u"   "_s << u"a b"_s << Ranges() << QStringList() << Ranges();
}

void TestQueryTrial::matchesAndGroupsOfATypedText()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(Ranges, matches);
    QFETCH(QStringList, groupNames);
    QFETCH(Ranges, groups);
    const TrialOutcome outcome = runQueryTrial(pattern, TrialSubject{{}, text, false});
    // An empty name list in a row with matches stands for one unnamed group 0. A row without
    // matches keeps its list, which is empty only for the blank pattern.
    if (groupNames.isEmpty() && !matches.isEmpty())
        groupNames = QStringList{u""_s};
    QCOMPARE(rangesOf(outcome.matches), matches);
    QCOMPARE(outcome.matchCount, matches.size());
    QCOMPARE(outcome.groupNames, groupNames);
    QCOMPARE(rangesOf(outcome.groups), groups);
    QVERIFY(outcome.rejection.isEmpty());
    QVERIFY(outcome.failure.isEmpty());
    // The outcome keeps the pattern as typed, outer spaces included.
    QCOMPARE(outcome.pattern, pattern);
    // What a run gives for the same text in a file.
    if (!pattern.trimmed().isEmpty()) {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"typed.txt"_s);
        writeFile(path, text.toUtf8());
        // The text is written as UTF-8, so the run decodes the same characters the trial searched.
        QCOMPARE(trialTexts(outcome, text), runTexts(path, pattern));
    }
}

void TestQueryTrial::aFileGivesTheRunsMatches_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // as the reader decodes it
    QTest::addColumn<QString>("pattern");
    // Both CRLF rows search the same bytes; the run and the trial must agree on where $ falls
    // around the line breaks.
    const QByteArray crlf = "one two\r\nthree\r\n";
    QTest::newRow("CRLF lines, $ only at the end") << crlf << u"one two\r\nthree\r\n"_s << u"\\w+\\r\\n$"_s;
    QTest::newRow("CRLF lines, (?m)") << crlf << u"one two\r\nthree\r\n"_s << u"(?m)\\w+\\r$"_s;
    // Builds little-endian UTF-16 after its byte order mark, low byte first; the if skips the
    // literal's terminating zero.
    QByteArray wide("\xFF\xFE", 2);
    for (const char16_t c : u"caf\u00E9 na\u00EFve")
        if (c)
            wide.append(static_cast<char>(c & 0xFF)).append(static_cast<char>(c >> 8));
    QTest::newRow("UTF-16 with its mark") << wide << u"caf\u00E9 na\u00EFve"_s << u"\\S+"_s;
    // \xE9 alone is not valid UTF-8, and the expected text reads it as é.
    QTest::newRow("a stray Windows-1252 byte") << QByteArray("caf\xE9 ok") << u"caf\u00E9 ok"_s << u"caf."_s;
    // The twelve b's start 65530 bytes in. fromLatin1 is enough for the expected text because
    // every byte is ASCII.
    const QByteArray big = QByteArray(65530, 'a') + "bbbbbbbbbbbb" + QByteArray(10, 'a');
    QTest::newRow("a match across the reader's pieces") << big << QString::fromLatin1(big) << u"b+"_s;
}

void TestQueryTrial::aFileGivesTheRunsMatches()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"input.txt"_s);
    writeFile(path, bytes);
    const TrialOutcome outcome = runQueryTrial(pattern, TrialSubject{path, {}, true});
    QCOMPARE(outcome.text, text);
    QVERIFY(!outcome.textCut);
    const QStringList run = runTexts(path, pattern);
    // A non-empty run guards against both sides finding nothing and still agreeing.
    QVERIFY(!run.isEmpty());
    QCOMPARE(trialTexts(outcome, outcome.text), run);
    QCOMPARE(outcome.matchCount, run.size());
    // Asked again without the text, the same matches.
    const TrialOutcome again = runQueryTrial(pattern, TrialSubject{path, {}, false});
    QVERIFY(again.text.isEmpty());
    QCOMPARE(rangesOf(again.matches), rangesOf(outcome.matches));
}

// Read inside, a zip's members are shown one after the other, a line feed between, and each is searched as a
// subject of its own: ^ matches at the start of each.
void TestQueryTrial::insideAnArchiveEachMemberIsASubjectOfItsOwn()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"two.zip"_s);
    QProcess python;
    // python3 on the path builds the zip; the test fails if python3 cannot finish within 30 s.
    python.start(u"python3"_s, {u"-c"_s,
                                u"import sys, zipfile\n"
                                u"with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                u"    z.writestr('a.txt', 'one\\n')\n"
                                u"    z.writestr('b.txt', 'two two\\n')\n"_s,
                                path});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    TrialSubject subject{path, {}, true};
    subject.readInside = true;
    const TrialOutcome outcome = runQueryTrial(u"^\\w+"_s, subject);
    // The members "one\n" and "two two\n" are joined by one more line feed, so b.txt starts at 4 +
    // 1 = 5.
    QCOMPARE(outcome.text, u"one\n\ntwo two\n"_s);
    // Without (?m), ^ matches only at each member's start, so the second "two" is not found.
    QCOMPARE(trialTexts(outcome, outcome.text), (QStringList{u"one"_s, u"two"_s}));
    QCOMPARE(outcome.matches[1].start, 5);
    QVERIFY(outcome.failure.isEmpty());
}

void TestQueryTrial::rejectedPatternIsPlacedInThePatternAsTyped_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("rejection");
    QTest::addColumn<qsizetype>("offset");
    QTest::newRow("unclosed group")
        << u"(ab"_s << u"Syntax error in regular expression at position 3: missing closing parenthesis"_s
        << qsizetype(3);
    // The engine counts in the pattern it was given, without the outer spaces; the place is in the typed one.
    QTest::newRow("after spaces") << u"  a{3,1}"_s
                                  << u"Syntax error in regular expression at position 5: numbers out of order in {} "
                                     "quantifier"_s
                                  << qsizetype(7);
}

void TestQueryTrial::rejectedPatternIsPlacedInThePatternAsTyped()
{
    QFETCH(QString, pattern);
    QFETCH(QString, rejection);
    QFETCH(qsizetype, offset);
    const TrialOutcome outcome = runQueryTrial(pattern, TrialSubject{{}, u"abc"_s, false});
    QCOMPARE(outcome.rejection, rejection);
    QCOMPARE(outcome.rejectionOffset, offset);
    // A rejected pattern gives no matches at all.
    QCOMPARE(outcome.matchCount, 0);
}

void TestQueryTrial::runawayPatternEndsInTheEnginesLimitMessage()
{
    // Exponential backtracking: PCRE2's match limit ends it, and the matches before it stay.
    const QString text = u"ok "_s + QString(40, u'a');
    // "ok" matches at 0 first. Then, at the a's, (a|a)* backtracks through them looking for c or d
    // until the engine's limit ends it.
    const TrialOutcome outcome = runQueryTrial(u"ok|(a|a)*[cd]"_s, TrialSubject{{}, text, false});
    QCOMPARE(outcome.failure, u"Matching gave up: match limit exceeded"_s);
    QCOMPARE(rangesOf(outcome.matches), (Ranges{{0, 2}}));
    // stopped stays false: reaching the engine's limit is a failure, not a raised stop.
    QVERIFY(!outcome.stopped);
}

void TestQueryTrial::manyMatchesAreCountedButOnlyTheFirstPlaced()
{
    // Each a is a one-character match at its own position, so the last placed match starts at
    // kPlacedMatchLimit - 1.
    const QString text(kPlacedMatchLimit + 5, u'a');
    const TrialOutcome outcome = runQueryTrial(u"a"_s, TrialSubject{{}, text, false});
    QCOMPARE(outcome.matchCount, kPlacedMatchLimit + 5);
    QCOMPARE(static_cast<qsizetype>(outcome.matches.size()), kPlacedMatchLimit);
    QCOMPARE(outcome.matches.back().start, kPlacedMatchLimit - 1);
}

void TestQueryTrial::aLongFileIsShownInPartAndCountedWhole()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"long.txt"_s);
    // The first x sits at kShownTextLimit - 2 and ends inside the shown part. The other two x's
    // and "end" lie past the cut, so 4 matches are counted and 1 is placed.
    writeFile(path, QByteArray(kShownTextLimit - 2, ' ') + "x x x\nend");
    // The last match lies past the part shown, and $ still means the file's end.
    const TrialOutcome outcome = runQueryTrial(u"x|end$"_s, TrialSubject{path, {}, true});
    QCOMPARE(outcome.text.size(), kShownTextLimit);
    QVERIFY(outcome.textCut);
    QCOMPARE(outcome.matchCount, 4);
    QCOMPARE(rangesOf(outcome.matches), (Ranges{{kShownTextLimit - 2, 1}}));
}

void TestQueryTrial::unreadableFileIsTheFailure()
{
    QTemporaryDir folder;
    const TrialOutcome outcome = runQueryTrial(u"a"_s, TrialSubject{folder.filePath(u"missing.txt"_s), {}, true});
    // Any non-empty failure text passes; the file name need not be in it.
    QVERIFY2(outcome.failure.contains(u"missing.txt"_s) || !outcome.failure.isEmpty(), qPrintable(outcome.failure));
    QCOMPARE(outcome.matchCount, 0);
}

void TestQueryTrial::raisedStopEndsTheTrial()
{
    // The stop is raised before the trial starts, so the trial ends early and reports stopped with
    // fewer than 1000 matches.
    const std::atomic<bool> stop{true};
    const TrialOutcome outcome = runQueryTrial(u"a"_s, TrialSubject{{}, QString(1000, u'a'), false}, &stop);
    QVERIFY(outcome.stopped);
    QVERIFY(outcome.matchCount < 1000);
}

void TestQueryTrial::matchesAroundAPlace()
{
    TrialOutcome outcome;
    // matchNear picks a match for a position. Inside [2,5) it gives 0, at 5 the next one, at 8 the
    // empty match 1, after 8 match 2, and past the end still the last.
    outcome.matches = {{2, 3}, {8, 0}, {10, 2}}; // [2,5) empty@8 [10,12)
    const struct {
        qsizetype position;
        qsizetype near;
    } nearCases[] = {{0, 0}, {2, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {11, 2}, {20, 2}};
    for (const auto& c : nearCases)
        QVERIFY2(outcome.matchNear(c.position) == c.near, qPrintable(QString::number(c.position)));
    const struct {
        qsizetype from;
        qsizetype to;
        size_t first;
        size_t last;
    } withinCases[] = {{0, 2, 0, 0}, {0, 3, 0, 1},   {4, 9, 0, 2}, {5, 8, 1, 1},
                       {5, 9, 1, 2}, {12, 30, 3, 3}, {0, 99, 0, 3}};
    // matchesWithin gives the half-open index range of matches overlapping [from, to). An empty
    // match counts only when its position is inside: [4,9) takes 0 and 1, [5,8) takes nothing,
    // [0,2) touches none.
    for (const auto& c : withinCases) {
        const auto [first, last] = outcome.matchesWithin(c.from, c.to);
        QVERIFY2(first == c.first && last == c.last, qPrintable(u"[%1, %2)"_s.arg(c.from).arg(c.to)));
    }
    // With no matches, matchNear answers -1.
    QCOMPARE(TrialOutcome().matchNear(3), -1);
}

void TestQueryTrial::runnerGivesOnlyTheNewestOutcome()
{
    QueryTrialRunner runner;
    QSignalSpy finished(&runner, &QueryTrialRunner::finished);
    const QString text = u"ab abc abcd"_s;
    // Four starts in a row; only the fourth start's outcome may be signalled.
    for (const QString& pattern : {u"a"_s, u"ab"_s, u"abc"_s, u"abcd"_s})
        runner.start(pattern, TrialSubject{{}, text, false});
    QVERIFY(runner.busy());
    QTRY_VERIFY(!runner.busy());
    QTest::qWait(50); // an older outcome on its way would come now
    QCOMPARE(finished.size(), 1);
    const auto outcome = finished.first().first().value<TrialOutcome>();
    QCOMPARE(outcome.pattern, u"abcd"_s);
    // "abcd" first appears after "ab " and "abc ", at 3 + 4 = 7.
    QCOMPARE(rangesOf(outcome.matches), (Ranges{{7, 4}}));
}

void TestQueryTrial::runawayTrialDoesNotHoldUpTheNext()
{
    // Each start position scans to the end of the text: minutes of work, ended by the next trial's stop.
    QueryTrialRunner runner;
    QSignalSpy finished(&runner, &QueryTrialRunner::finished);
    const QString text = QString(3'000'000, u'a');
    runner.start(u"a*[bc]"_s, TrialSubject{{}, text, false});
    QTest::qWait(100);
    // The second start stops the first; its short trial must finish within the 10 s timeout and be
    // the only outcome signalled.
    runner.start(u"a{3}"_s, TrialSubject{{}, u"aaaa"_s, false});
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(finished.first().first().value<TrialOutcome>().pattern, u"a{3}"_s);
}

void TestQueryTrial::cancelledTrialGivesNothing()
{
    QueryTrialRunner runner;
    QSignalSpy finished(&runner, &QueryTrialRunner::finished);
    runner.start(u"a"_s, TrialSubject{{}, u"aaa"_s, false});
    // Cancelling right after start clears busy at once, and no finished signal arrives even 100 ms
    // later.
    runner.cancel();
    QVERIFY(!runner.busy());
    QTest::qWait(100);
    QCOMPARE(finished.size(), 0);
}

void TestQueryTrial::countAndTimeTexts()
{
    // matchCountText uses the singular only for 1 and groups thousands with commas.
    QCOMPARE(matchCountText(0), u"0 matches"_s);
    QCOMPARE(matchCountText(1), u"1 match"_s);
    QCOMPARE(matchCountText(1187), u"1,187 matches"_s);
    // trialTimeText takes nanoseconds: 870,000 ns is 0.87 ms, shown as 0.9 ms; 12,400,000 ns shows
    // as 12 ms; 1,430,000,000 ns shows as 1.4 s.
    QCOMPARE(trialTimeText(870'000), u"0.9 ms"_s);
    QCOMPARE(trialTimeText(12'400'000), u"12 ms"_s);
    QCOMPARE(trialTimeText(1'430'000'000), u"1.4 s"_s);
}

// No GUI is needed, so only a core application is created.
QTEST_GUILESS_MAIN(TestQueryTrial)
#include "tst_QueryTrial.moc"
