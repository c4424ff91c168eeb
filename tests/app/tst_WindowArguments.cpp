// "quarrow [FILE|DIR]...": the paths the window starts with, made absolute as a drop gives them, and the
// options it refuses.

#include "app/WindowArguments.h"
#include "support/QuarrowProcess.h" // strings()

#include <QTest>

class TestWindowArguments : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the arguments, the absolute paths expected against the working folder
    // /work/here, and the expected error, where an empty string means none.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("error");
        const QString ok;
        QTest::newRow("none") << QStringList() << QStringList() << ok;
        // ../up/b.txt climbs out of here to /work/up/b.txt; the trailing slash of logs/ is
        // dropped, and ./ goes away.
        QTest::newRow("relative paths against the working folder")
            << strings({"a.txt", "logs/", "../up/b.txt", "./c.txt"})
            << strings({"/work/here/a.txt", "/work/here/logs", "/work/up/b.txt", "/work/here/c.txt"}) << ok;
        QTest::newRow("absolute paths as given, cleaned")
            << strings({"/data//x.txt", "/data/sub/../y.txt"}) << strings({"/data/x.txt", "/data/y.txt"}) << ok;
        QTest::newRow("after -- a dash starts a name")
            << strings({"--", "-notes.txt"}) << strings({"/work/here/-notes.txt"}) << ok;
        QTest::newRow("an empty argument is skipped") << strings({"", "a.txt"}) << strings({"/work/here/a.txt"}) << ok;
        // An unknown option leaves no paths at all, not even the valid a.txt given before it.
        QTest::newRow("an unknown option")
            << strings({"a.txt", "--bogus"}) << QStringList() << QStringLiteral("unknown option --bogus");
        QTest::newRow("a lone dash") << strings({"-"}) << QStringList() << QStringLiteral("unknown option -");
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, paths);
        QFETCH(QString, error);
        // The working folder is passed in rather than taken from the process, so the expected
        // paths can be fixed strings.
        const WindowArguments parsed = parseWindowArguments(arguments, QStringLiteral("/work/here"));
        QCOMPARE(parsed.error, error);
        QCOMPARE(parsed.paths, paths);
    }
};

QTEST_GUILESS_MAIN(TestWindowArguments)
#include "tst_WindowArguments.moc"
