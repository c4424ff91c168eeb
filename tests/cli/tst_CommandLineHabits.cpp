// What a daily grep or ripgrep user expects of "quarrow extract": walks that leave hidden and ignored files
// out, globs below a relative folder, any readable file, patterns as typed, and an empty set of inputs that
// is "nothing found". Every case runs the real program on real files.

#include "support/QuarrowProcess.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Each test runs the real program with m_dir as its fixture folder and m_home as a second
// temporary folder handed to every run. initTestCase must build every fixture before any row runs,
// because the rows name those fixtures only by relative path.
class TestCommandLineHabits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void walksAndInputs_data();
    void walksAndInputs();
    void shellInputs_data();
    void shellInputs();
    void ignoreFilesAgreeWithGit_data();
    void ignoreFilesAgreeWithGit();
    void unknownOptionWithoutADisplay();

private:
    // QTemporaryDir::filePath joins the name onto the fixture folder. An empty name yields the
    // folder itself followed by a slash, which ignoreFilesAgreeWithGit relies on for its "from"
    // column.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A file whose text is its own name below the folder it is for, so that "-e \S+" lists what was searched.
    void named(const QString& folder, const QString& name) { writeFile(path(folder + name), name.toUtf8()); }

    // Holds every fixture and is the working folder of the walk and shell rows. QTemporaryDir
    // removes it when the test object is destroyed.
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
};

// Runs once before the first test, so all rows share one set of files and no row may change them.
void TestCommandLineHabits::initTestCase()
{
    // Without both folders every path built below would be meaningless, so the whole test stops
    // here.
    QVERIFY(m_dir.isValid() && m_home.isValid());
    // At the top level two names start with a dot, and sub/.deep is a hidden folder one level
    // down. A plain walk should therefore keep only a.txt and sub/b.rs.
    for (const char* name : {"a.txt", ".hidden.txt", ".dot/inner.txt", "sub/b.rs", "sub/.deep/c.txt"})
        named(QStringLiteral("tree/"), QString::fromUtf8(name));
    // No file goes in this folder, so it is created on its own and gives a walk with no inputs at
    // all.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("empty")));
    // The line holds three spaces in all (one, then two), which is why "-c -e ' '" expects a count
    // of 3.
    writeFile(path(QStringLiteral("spaced.txt")), "a b  c\n");
    writeFile(path(QStringLiteral("spaced-queries.txt")), " b \n");
    // One empty file serves as both an empty --files-from list and an empty -f query file.
    writeFile(path(QStringLiteral("nothing.txt")), "");

    // A repository with ignore files at two levels and in .git/info/exclude.
    const QString repo = path(QStringLiteral("repo"));
    QVERIFY(QDir().mkpath(repo));
    // QProcess::execute returns git's exit code, or a negative value if git cannot be started, so
    // the test needs git on the PATH.
    QCOMPARE(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), repo}), 0);
    // No expected results are written for these patterns. ignoreFilesAgreeWithGit asks git itself
    // which files are ignored, so each pattern only needs nearby files that it may or may not
    // match.
    writeFile(repo + QStringLiteral("/.gitignore"),
              "# a comment\n*.log\n!keep.log\n/build/\ndocs/**/*.tmp\n\\#hash.txt\ntrailing.txt   \ncache/\n"
              "a?c.txt\n[xy]z.txt\n!/sub/important.log\n**/gen/\nout/**\nnotes/*.md\n*.d[0-9]\nn[!a]t.txt\n"
              "*.e[[:digit:]]\n[\\]]q.txt\n{a,b}.txt\n");
    // In a nested ignore file, "/only-here.txt" is anchored to sub. Files named only-here.txt at
    // the top level and in sub/deeper test that anchoring.
    writeFile(repo + QStringLiteral("/sub/.gitignore"), "local/\n*.bak\n!keep.bak\n/only-here.txt\n");
    // This file is written after git init has made .git, and it reaches both excluded.txt and
    // sub/excluded.txt.
    writeFile(repo + QStringLiteral("/.git/info/exclude"), "excluded.txt\n");
    for (const char* name : {"plain.txt",
                             "a.log",
                             "keep.log",
                             "build/out.txt",
                             "sub/build/out.txt",
                             "docs/a.tmp",
                             "docs/x/a.tmp",
                             "docs/x/y/b.tmp",
                             "docs/x/keep.txt",
                             "#hash.txt",
                             "trailing.txt",
                             "cache/c.txt",
                             "sub/cache/c.txt",
                             "abc.txt",
                             "abbc.txt",
                             "xz.txt",
                             "zz.txt",
                             "sub/important.log",
                             "sub/other.log",
                             "sub/local/l.txt",
                             "sub/z.bak",
                             "sub/keep.bak",
                             "sub/only-here.txt",
                             "sub/deeper/only-here.txt",
                             "excluded.txt",
                             "sub/excluded.txt",
                             "only-here.txt",
                             "gen/x.txt",
                             "sub/gen/y.txt",
                             "out/z.txt",
                             "out/k/z.txt",
                             "notes/a.md",
                             "notes/b/a.md",
                             "sub/notes/a.md",
                             "f.d1",
                             "f.dx",
                             "nat.txt",
                             "nbt.txt",
                             "f.e1",
                             "f.ex",
                             "]q.txt",
                             "{a,b}.txt",
                             "b.txt"})
        named(QStringLiteral("repo/"), QString::fromUtf8(name));

    // Outside any repository only .ignore counts, and it outranks a .gitignore.
    writeFile(path(QStringLiteral("plain/.ignore")), "*.txt\n!keep.txt\n");
    // On its own this .gitignore would drop keep.txt and b.md. The expected output is "b.md" and
    // "keep.txt", which shows it is not read in this folder, while .ignore drops a.txt and brings
    // keep.txt back with its "!" line.
    writeFile(path(QStringLiteral("plain/.gitignore")), "keep.txt\nb.md\n");
    for (const char* name : {"a.txt", "keep.txt", "b.md"})
        named(QStringLiteral("plain/"), QString::fromUtf8(name));
}

// Arguments after "extract" ("{dir}" is the fixture folder), then standard output, standard error, exit status.
void TestCommandLineHabits::walksAndInputs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("status");

    // Wraps QTest::newRow so each row fits on a line. The strings helper turns the C strings into
    // the arguments column.
    const auto row = [](const char* name, std::initializer_list<const char*> arguments, const char* out,
                        const char* err, int status) {
        QTest::newRow(name) << strings(arguments) << QByteArray(out) << QByteArray(err) << status;
    };
    // Hidden files and folders.
    row("a walk leaves hidden files and folders out", {"-e", "\\S+", "tree"}, "a.txt\nsub/b.rs\n", "", 0);
    // Files are expected as each one's text, in walk order. The order shows a folder's own files
    // listed before its sub-folders, with dotted names first among them.
    row("--hidden walks them", {"--hidden", "-e", "\\S+", "tree"},
        ".hidden.txt\na.txt\n.dot/inner.txt\nsub/b.rs\nsub/.deep/c.txt\n", "", 0);
    // Naming a hidden path outright counts as asking for it, so --hidden is not needed for it or
    // for what lies below it.
    row("a hidden folder named is walked", {"-e", "\\S+", "tree/.dot"}, ".dot/inner.txt\n", "", 0);
    row("a hidden file named is searched", {"-e", "\\S+", "tree/.hidden.txt"}, ".hidden.txt\n", "", 0);
    row(".ignore outranks .gitignore, which counts only in a repository", {"--ignore-files", "-e", "\\S+", "plain"},
        "b.md\nkeep.txt\n", "", 0);
    // .ignore drops a.txt from a walk, but naming the file skips the ignore rules.
    row("a named file is searched whatever the ignore files say", {"--ignore-files", "-e", "\\S+", "plain/a.txt"},
        "a.txt\n", "", 0);

    // Globs.
    row("a path glob below a relative folder", {"-g", "sub/*.rs", "-e", "\\S+", "tree"}, "sub/b.rs\n", "", 0);
    // The glob must be matched against the path below the walked folder, so a trailing slash must
    // not shift that path.
    row("below a folder given with a final /", {"-g", "sub/*.rs", "-e", "\\S+", "tree/"}, "sub/b.rs\n", "", 0);
    // walksAndInputs replaces {dir} with the absolute fixture path before the run.
    row("below an absolute folder", {"-g", "sub/*.rs", "-e", "\\S+", "{dir}/tree"}, "sub/b.rs\n", "", 0);
    // Each bad glob is refused before any search: nothing goes to standard output, the message
    // quotes the glob as typed, and the status is 2.
    row("a backwards range", {"-g", "[z-a].txt", "-e", "x", "tree"}, "",
        "quarrow: glob '[z-a].txt': the range z-a runs backwards\n", 2);
    row("an open brace", {"-g", "{a,b", "-e", "x", "tree"}, "", "quarrow: glob '{a,b': a { is not closed\n", 2);
    row("an open brace after a star", {"-g", "*.{rs", "-e", "x", "tree"}, "",
        "quarrow: glob '*.{rs': a { is not closed\n", 2);
    row("an open bracket", {"-g", "[abc", "-e", "x", "tree"}, "", "quarrow: glob '[abc': a [ is not closed\n", 2);
    // The "!" of an excluding glob is taken off before the rest is checked, and the message still
    // quotes the whole argument.
    row("an excluding glob is checked too", {"-g", "![b-a]", "-e", "x", "tree"}, "",
        "quarrow: glob '![b-a]': the range b-a runs backwards\n", 2);

    // Patterns exactly as written.
    row("-e keeps its spaces", {"-c", "-e", " ", "spaced.txt"}, "3\t \n", "", 0);
    // Only the b with a space on each side matches, so the leading and trailing spaces of the
    // query must survive option parsing.
    row("-e keeps spaces around", {"-e", " b ", "spaced.txt"}, " b \n", "", 0);
    row("-f lines keep their spaces", {"-f", "spaced-queries.txt", "spaced.txt"}, " b \n", "", 0);

    // An empty set of inputs or of queries finds nothing; a file named but missing is still a failure.
    row("an empty folder", {"-e", "x", "empty"}, "", "", 1);
    // A glob that filters out every file is reported as "nothing found" (status 1), not as an
    // error.
    row("a glob that keeps nothing", {"-g", "*.none", "-e", "x", "tree"}, "", "", 1);
    row("an empty list file", {"-e", "x", "--files-from", "nothing.txt"}, "", "", 1);
    row("an empty query file", {"-f", "nothing.txt", "spaced.txt"}, "", "", 1);
    // A missing named file gives status 2 even next to an empty folder that alone would give 1.
    // The message uses the name as typed.
    row("a missing file is still a failure", {"-e", "x", "missing.txt", "empty"}, "",
        "quarrow: File not found: missing.txt\n", 2);
}

// Each run has the fixture folder as its working folder, so relative names in the rows resolve
// against it.
void TestCommandLineHabits::walksAndInputs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, status);
    arguments.replaceInStrings(QStringLiteral("{dir}"), m_dir.path());
    const ProcessOutcome outcome =
        runQuarrow(QStringList{QStringLiteral("extract")} + arguments, m_dir.path(), m_home.path());
    // Standard error is compared first, so a failing run reports its message rather than only an
    // output mismatch.
    QCOMPARE(outcome.err, err);
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.status, status);
}

// Inputs that only a shell makes: each line runs with "$QUARROW" as the program.
void TestCommandLineHabits::shellInputs_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("status");

    // Its writer before the reader, then after it.
    QTest::newRow("a named pipe") << QStringLiteral(
                                         "p=$(mktemp -u) && mkfifo \"$p\" && { printf 'foo\\n' > \"$p\" & } "
                                         "&& \"$QUARROW\" extract -e fo+ \"$p\"; s=$?; rm -f \"$p\"; exit $s")
                                  << QByteArray("foo\n") << 0;
    // The writer opens the pipe half a second later, so the program has to wait on the pipe rather
    // than treat it as empty. "wait" reaps the writer, and "exit $s" returns the program's status
    // instead of rm's.
    QTest::newRow("a named pipe written later")
        << QStringLiteral("p=$(mktemp -u); mkfifo \"$p\"; { sleep 0.5; printf 'foo\\n' > \"$p\"; } & "
                          "\"$QUARROW\" extract -e fo+ \"$p\"; s=$?; wait; rm -f \"$p\"; exit $s")
        << QByteArray("foo\n") << 0;
    QTest::newRow("/dev/stdin") << QStringLiteral("printf 'foo\\n' | \"$QUARROW\" extract -e fo+ /dev/stdin")
                                << QByteArray("foo\n") << 0;
    // Output follows argument order: the three words of spaced.txt, then the text read from the
    // substituted descriptor.
    QTest::newRow("process substitution, after a file")
        << QStringLiteral("\"$QUARROW\" extract -e '[a-z]+' spaced.txt <(printf 'foo\\n')")
        << QByteArray("a\nb\nc\nfoo\n") << 0;
    // /dev/null is read to its end with no rows, so the status is 1 and no error is written.
    QTest::newRow("a character device that ends")
        << QStringLiteral("\"$QUARROW\" extract -e x /dev/null") << QByteArray() << 1;
}

// Every shell row expects an empty standard error, so only the output and status vary per row.
void TestCommandLineHabits::shellInputs()
{
    QFETCH(QString, script);
    QFETCH(QByteArray, out);
    QFETCH(int, status);
    const ProcessOutcome outcome = runQuarrowScript(script, m_dir.path(), m_home.path());
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.status, status);
}

// The folder given and the folder it is given from; the files found must be those git does not ignore.
void TestCommandLineHabits::ignoreFilesAgreeWithGit_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("from");
    // An empty "from" makes path() return the fixture folder itself, so "repo" is given from
    // outside the repository.
    QTest::newRow("the repository") << QStringLiteral("repo") << QString();
    // The run starts inside repo/sub with ".", so repo/.gitignore and .git/info/exclude must still
    // be found above the starting folder.
    QTest::newRow("a sub-folder: the ignore files above it count") << QStringLiteral(".") << QStringLiteral("repo/sub");
    QTest::newRow("a folder given with ./ and a final /") << QStringLiteral("./docs/") << QStringLiteral("repo");
}

void TestCommandLineHabits::ignoreFilesAgreeWithGit()
{
    QFETCH(QString, folder);
    QFETCH(QString, from);
    const QString repo = path(QStringLiteral("repo"));
    // cleanPath folds "." and doubled slashes. For example, "repo/sub" with "." becomes
    // <fixture>/repo/sub, and "repo" with "./docs/" becomes <fixture>/repo/docs.
    const QString walked = QDir::cleanPath(path(from) + QLatin1Char('/') + folder);
    // For the repository itself this may be empty or "."; the final check accepts both.
    const QString below = QDir(repo).relativeFilePath(walked);

    // Every file under the folder walked, hidden ones aside (a walk leaves them out), named from the repository.
    QStringList all;
    // Hidden entries are listed so that the name test below can drop them itself. That test
    // removes any path with a component that starts with a dot, such as .gitignore, sub/.gitignore
    // and everything under .git.
    QDirIterator files(walked, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        // Names are relative to the repository because git runs there with -C, and because each
        // file's text, which the program prints, is its name below repo/.
        const QString name = QDir(repo).relativeFilePath(files.next());
        if (!name.startsWith(QLatin1Char('.')) && !name.contains(QStringLiteral("/.")))
            all << name;
    }
    // This guards against a walk that finds almost nothing. The docs case, the smallest, still has
    // four files: docs/a.tmp, docs/x/a.tmp, docs/x/y/b.tmp and docs/x/keep.txt.
    QVERIFY(all.size() > 3);
    QProcess git;
    // With --stdin, git reads one path per line and prints those it ignores. --no-index makes its
    // verdict rest on the ignore rules alone, not on what is tracked.
    git.start(QStringLiteral("git"), {QStringLiteral("-C"), repo, QStringLiteral("check-ignore"),
                                      QStringLiteral("--no-index"), QStringLiteral("--stdin")});
    git.write(all.join(QLatin1Char('\n')).toUtf8() + '\n');
    git.closeWriteChannel();
    QVERIFY(git.waitForFinished());
    // check-ignore exits 0 when some path is ignored and 1 when none is. Anything higher is a git
    // failure, and its error text becomes the message.
    QVERIFY2(git.exitCode() <= 1, git.readAllStandardError().constData());
    const QStringList ignored =
        QString::fromUtf8(git.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Both kinds must be there for the check to say something.
    QVERIFY(!ignored.isEmpty() && ignored.size() < all.size());
    // Sorting both lists makes the comparison independent of walk order.
    QStringList expected;
    for (const QString& name : std::as_const(all))
        if (!ignored.contains(name))
            expected << name;
    expected.sort();

    const ProcessOutcome outcome =
        runQuarrow(strings({"extract", "--ignore-files", "-e", "\\S+"}) << folder, path(from), m_home.path());
    QCOMPARE(outcome.err, QByteArray());
    // SkipEmptyParts drops the empty piece after the final newline.
    QStringList found = QString::fromUtf8(outcome.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    found.sort();
    QCOMPARE(found, expected);
    // Every name found must lie below the walked folder. For example, docs rows must start with
    // "docs/". The check is skipped when the repository root itself was walked.
    QVERIFY(below.isEmpty() || below == QLatin1String(".") ||
            std::all_of(found.begin(), found.end(),
                        [&](const QString& f) { return f.startsWith(below + QLatin1Char('/')); }));
}

// Without a display, a mistyped option is still what the user hears about.
void TestCommandLineHabits::unknownOptionWithoutADisplay()
{
    // No "extract" word is given: the unknown option must be refused before any command is chosen.
    const ProcessOutcome outcome = runQuarrow(strings({"--frobnicate"}), m_dir.path(), m_home.path());
    QCOMPARE(outcome.err, QByteArray("quarrow: unknown option --frobnicate\nTry 'quarrow --help' for more.\n"));
    QCOMPARE(outcome.status, 2);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, so the test never needs a display.
QTEST_GUILESS_MAIN(TestCommandLineHabits)
#include "tst_CommandLineHabits.moc"
