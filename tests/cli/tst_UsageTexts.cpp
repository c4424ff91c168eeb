// The texts made from the option table: --help, the man page as man shows it, and the completion scripts
// as bash and fish run them (zsh is only parsed: its completion needs an interactive shell).

#include "cli/ExtractOptions.h"
#include "cli/ManPage.h"
#include "cli/ShellCompletions.h"
#include "cli/UsageText.h"
#include "support/QuarrowProcess.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// status stays -1 when the process fails to finish normally.
struct Run {
    QByteArray out;
    QByteArray err;
    int status = -1;
};

// Waits at most 60 seconds. A timeout or crash returns empty output and status -1, so the caller's
// comparisons fail instead of hanging.
Run run(const QString& program, const QStringList& arguments, const QString& folder,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    result.status = process.exitCode();
    return result;
}

QString requireProgram(const char* name)
{
    // findExecutable searches PATH. An empty result prints where to get the program, and each
    // caller then fails on QVERIFY(!path.isEmpty()).
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty())
        qWarning("%s is missing: scripts/install-packages.sh installs it", name);
    return path;
}
} // namespace

class TestUsageTexts : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_folder;

private slots:
    // Files in the working folder give file completion something to offer. Only alpha.txt starts
    // with "al".
    void initTestCase()
    {
        writeFile(m_folder.filePath(QStringLiteral("alpha.txt")), "a");
        writeFile(m_folder.filePath(QStringLiteral("beta.txt")), "b");
    }

    // A row added to the table reaches every text: the help line and each completion (the man page below).
    void everyOptionReachesEveryText_data()
    {
        QTest::addColumn<QString>("longName");
        // One data row per entry of the option table, tagged with its long name, so a new option
        // gets its own case without editing this test.
        for (const ExtractOption& option : extractOptions())
            QTest::newRow(qPrintable(option.longName.toString())) << option.longName.toString();
    }
    void everyOptionReachesEveryText()
    {
        QFETCH(QString, longName);
        const ExtractOption* option = nullptr;
        for (const ExtractOption& each : extractOptions())
            if (each.longName == longName)
                option = &each;
        QVERIFY(option);
        // An option with a value shows it after "=". The regexp option with value name PATTERN
        // gives "--regexp=PATTERN", as also checked on the man page below.
        const QString value = option->takesValue() ? QLatin1Char('=') + option->valueName.toString() : QString();
        const QString helpLine = QStringLiteral("--") + longName + value;
        QVERIFY2(usageText().contains(helpLine), qPrintable(helpLine));
        // One line each: the option and its summary side by side.
        QVERIFY2(usageText().contains(helpLine + QLatin1Char(' ')) &&
                     usageText().contains(QRegularExpression(
                         QRegularExpression::escape(helpLine) + QStringLiteral(" +") +
                         QRegularExpression::escape(option->summary.toString()) + QLatin1Char('\n'))),
                 qPrintable(helpLine));
        // bash needs a space before "--name". fish needs it as a complete "-l name " argument, so
        // one option cannot match as a prefix of another there.
        QVERIFY(bashCompletion().contains(QStringLiteral(" --") + longName));
        QVERIFY(zshCompletion().contains(QStringLiteral("--") + longName));
        QVERIFY(fishCompletion().contains(QStringLiteral("-l ") + longName + QLatin1Char(' ')));
    }

    // man renders the page without a warning, and text with roff's special characters comes out as written.
    void manShowsThePage()
    {
        const QString man = requireProgram("man");
        QVERIFY(!man.isEmpty());
        const QString page = m_folder.filePath(QStringLiteral("quarrow.1"));
        // The version text "9.8.7" is checked in the rendered page below.
        writeFile(page, manPage(QStringLiteral("9.8.7")).toUtf8());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A 200-column width keeps each option and example on one line, so contains() can find
        // them. C.UTF-8 makes man's output decode as UTF-8.
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        const Run shown =
            run(man, {QStringLiteral("--warnings"), QStringLiteral("-l"), page}, m_folder.path(), environment);
        QCOMPARE(shown.err, QByteArray());
        QCOMPARE(shown.status, 0);
        const QString text = QString::fromUtf8(shown.out);
        for (const char* section : {"SYNOPSIS", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES", "quarrow 9.8.7"})
            QVERIFY2(text.contains(QString::fromLatin1(section)), section);
        for (const UsageExample& example : usageExamples())
            QVERIFY2(text.contains(example.command.toString()), qPrintable(example.command.toString()));
        for (const ExtractOption& option : extractOptions())
            QVERIFY2(text.contains(QStringLiteral("--") + option.longName.toString()),
                     qPrintable(option.longName.toString()));
        QVERIFY(text.contains(QStringLiteral("-e, --regexp=PATTERN")));
    }

    void bashCompletes_data()
    {
        QTest::addColumn<QStringList>("words"); // the last one is being completed
        QTest::addColumn<QString>("offered");
        QTest::newRow("the command") << strings({"quarrow", "ex"}) << QStringLiteral("extract");
        // The bare command offers only --help and --version.
        QTest::newRow("the window's options") << strings({"quarrow", "--"}) << QStringLiteral("--help --version");
        QTest::newRow("a long option") << strings({"quarrow", "extract", "--files-f"})
                                       << QStringLiteral("--files-from");
        // Candidates are compared in the order the script gives them, joined by single spaces.
        QTest::newRow("every long option of a prefix")
            << strings({"quarrow", "extract", "--fi"})
            << QStringLiteral("--fixed-strings --files-from --files-with-matches");
        QTest::newRow("a pattern gets nothing") << strings({"quarrow", "extract", "-e", ""}) << QString();
        // bash splits "--regexp=" into the words "--regexp", "=" and "", because '=' is a word
        // break, so the case rebuilds that split.
        QTest::newRow("a value after =") << strings({"quarrow", "extract", "--regexp", "=", ""}) << QString();
        // After "--", a word starting with "-" is no option, and no file in the folder starts with
        // "-".
        QTest::newRow("after -- only files") << strings({"quarrow", "extract", "--", "-"}) << QString();
        QTest::newRow("the window takes files") << strings({"quarrow", "al"}) << QStringLiteral("alpha.txt");
    }
    void bashCompletes()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, offered);
        const QString script = m_folder.filePath(QStringLiteral("quarrow.bash"));
        writeFile(script, bashCompletion().toUtf8());
        QString quotedWords;
        for (const QString& word : words)
            quotedWords += QStringLiteral(" '") + word + QLatin1Char('\'');
        // COMP_CWORD points at the last word, so _quarrow completes that word. COMPREPLY is
        // printed joined by spaces.
        const QString command = QStringLiteral("source quarrow.bash && COMP_WORDS=(%1) && "
                                               "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _quarrow; "
                                               "echo \"${COMPREPLY[*]}\"")
                                    .arg(quotedWords.trimmed());
        // Running in m_folder lets "source quarrow.bash" find the script and file completion see
        // alpha.txt and beta.txt.
        const Run completed = run(QStringLiteral("bash"), {QStringLiteral("-c"), command}, m_folder.path());
        QCOMPARE(completed.err, QByteArray());
        QCOMPARE(QString::fromUtf8(completed.out).trimmed(), offered);
    }

    void fishCompletes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("offered"); // the candidates, without their descriptions
        // fish lists candidates in its own order, which differs from bash's for the same prefix.
        QTest::newRow("the command") << QStringLiteral("quarrow ex") << QStringLiteral("extract");
        QTest::newRow("a long option") << QStringLiteral("quarrow extract --files-f") << QStringLiteral("--files-from");
        QTest::newRow("every long option of a prefix")
            << QStringLiteral("quarrow extract --fi")
            << QStringLiteral("--files-from --files-with-matches --fixed-strings");
        QTest::newRow("a file for --files-from")
            << QStringLiteral("quarrow extract --files-from al") << QStringLiteral("alpha.txt");
        // The trailing space asks for a new, empty word after -e.
        QTest::newRow("a pattern gets nothing") << QStringLiteral("quarrow extract -e ") << QString();
    }
    void fishCompletes()
    {
        QFETCH(QString, line);
        QFETCH(QString, offered);
        const QString fish = requireProgram("fish");
        QVERIFY(!fish.isEmpty());
        const QString script = m_folder.filePath(QStringLiteral("quarrow.fish"));
        writeFile(script, fishCompletion().toUtf8());
        // --no-config keeps the user's own fish setup out of the run. complete -C prints one
        // candidate per line, optionally followed by a tab and a description.
        const Run completed = run(fish,
                                  {QStringLiteral("--no-config"), QStringLiteral("-c"),
                                   QStringLiteral("source quarrow.fish; complete -C '%1'").arg(line)},
                                  m_folder.path());
        QCOMPARE(completed.err, QByteArray());
        QStringList candidates;
        for (const QString& row : QString::fromUtf8(completed.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            candidates << row.section(QLatin1Char('\t'), 0, 0);
        QCOMPARE(candidates.join(QLatin1Char(' ')), offered);
    }

    void zshParsesItsScript()
    {
        const QString zsh = requireProgram("zsh");
        QVERIFY(!zsh.isEmpty());
        const QString script = m_folder.filePath(QStringLiteral("_quarrow"));
        writeFile(script, zshCompletion().toUtf8());
        // zsh -n reads and parses the script without running its commands.
        const Run parsed = run(zsh, {QStringLiteral("-n"), script}, m_folder.path());
        QCOMPARE(parsed.err, QByteArray());
        QCOMPARE(parsed.status, 0);
    }
};

QTEST_GUILESS_MAIN(TestUsageTexts)
#include "tst_UsageTexts.moc"
