// Whether a spreadsheet program is installed and how a workbook reaches it, on a PATH made for each case: a
// desktop default for .xlsx named by xdg-mime, a known program on the PATH, neither; and the fall-back to the
// program when the desktop shell finds no handler.

#include "desktop/DesktopSpreadsheetApp.h"
#include "kernel/PlatformError.h"
#include "support/Fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The script sets its own PATH because the test's PATH holds only m_bin, and commands such as
// printf and mv must still be found.
void writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nPATH=/usr/bin:/bin\n" + body);
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}
} // namespace

class TestDesktopSpreadsheetApp : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void isInstalledWhenTheDesktopOrThePathHasOne_data();
    void isInstalledWhenTheDesktopOrThePathHasOne();
    void opensThroughTheShell();
    void fallsBackToTheProgramWhenTheShellFindsNoHandler();
    void failsWhenNothingTakesTheWorkbook();

private:
    QByteArray m_oldPath;
    std::unique_ptr<QTemporaryDir> m_bin;
};

void TestDesktopSpreadsheetApp::init()
{
    // Each case gets a new empty folder as its whole PATH, so only the scripts that case writes
    // can be found. cleanup puts the old PATH back.
    m_oldPath = qgetenv("PATH");
    m_bin = std::make_unique<QTemporaryDir>();
    qputenv("PATH", QFile::encodeName(m_bin->path()));
}

void TestDesktopSpreadsheetApp::cleanup()
{
    qputenv("PATH", m_oldPath);
}

void TestDesktopSpreadsheetApp::isInstalledWhenTheDesktopOrThePathHasOne_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("installed");
    // With an empty PATH, neither xdg-mime nor any program is found.
    QTest::newRow("nothing") << QString() << QByteArray() << false;
    QTest::newRow("xdg-mime names a default")
        << QStringLiteral("xdg-mime") << QByteArray("echo libreoffice-calc.desktop\n") << true;
    // xdg-mime printing nothing means no default, even with exit status 0.
    QTest::newRow("xdg-mime names none") << QStringLiteral("xdg-mime") << QByteArray("exit 0\n") << false;
    // Output with a failing exit status counts as no default, so both the status and the text are
    // checked.
    QTest::newRow("xdg-mime fails") << QStringLiteral("xdg-mime") << QByteArray("echo x; exit 3\n") << false;
    // A known program on the PATH is enough without xdg-mime.
    QTest::newRow("gnumeric on the path") << QStringLiteral("gnumeric") << QByteArray("exit 0\n") << true;
    QTest::newRow("soffice on the path") << QStringLiteral("soffice") << QByteArray("exit 0\n") << true;
}

void TestDesktopSpreadsheetApp::isInstalledWhenTheDesktopOrThePathHasOne()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, body);
    QFETCH(bool, installed);
    if (!program.isEmpty())
        writeScript(m_bin->filePath(program), body);
    FakeShell shell;
    QCOMPARE(DesktopSpreadsheetApp(shell).isInstalled(), installed);
}

void TestDesktopSpreadsheetApp::opensThroughTheShell()
{
    FakeShell shell;
    DesktopSpreadsheetApp app(shell);
    app.open(QStringLiteral("/tmp/Quarrow Results.xlsx"));
    // The path, spaces included, reaches the shell unchanged and only once.
    QCOMPARE(shell.opened, QStringList{QStringLiteral("/tmp/Quarrow Results.xlsx")});
}

void TestDesktopSpreadsheetApp::fallsBackToTheProgramWhenTheShellFindsNoHandler()
{
    const QString record = m_bin->filePath(QStringLiteral("arguments"));
    // The script writes one argument per line into a ".part" file and then renames it, so the
    // record only appears once it is complete.
    writeScript(m_bin->filePath(QStringLiteral("gnumeric")), "printf '%s\\n' \"$@\" > '" + QFile::encodeName(record) +
                                                                 ".part' && mv '" + QFile::encodeName(record) +
                                                                 ".part' '" + QFile::encodeName(record) + "'\n");
    FakeShell shell;
    shell.fail = true;
    DesktopSpreadsheetApp app(shell);
    // The "$(b)" and ";" in the path would change the command if it went through a shell. An exact
    // single line proves the path arrived as one untouched argument.
    const QString workbook = QStringLiteral("/tmp/a $(b) ; c.xlsx");
    app.open(workbook);
    // QTRY_VERIFY polls, since the record may appear only after open has returned.
    QTRY_VERIFY(QFile::exists(record));
    QFile arguments(record);
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(arguments.readAll()), workbook + QLatin1Char('\n'));
}

void TestDesktopSpreadsheetApp::failsWhenNothingTakesTheWorkbook()
{
    FakeShell shell;
    shell.fail = true;
    DesktopSpreadsheetApp app(shell);
    // With the shell failing and an empty PATH, open throws PlatformError instead of returning.
    QVERIFY_THROWS_EXCEPTION(PlatformError, app.open(QStringLiteral("/tmp/x.xlsx")));
}

QTEST_GUILESS_MAIN(TestDesktopSpreadsheetApp)
#include "tst_DesktopSpreadsheetApp.moc"
