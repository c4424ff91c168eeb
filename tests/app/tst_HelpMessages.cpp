// The two help buttons: their exact texts, buttons, icons and captions, and the pages and guide they open.

#include "app/HelpMessages.h"
#include "support/Fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestHelpMessages : public QObject {
    Q_OBJECT
private slots:
    void generalHelpNamesTheContactPage_data();
    void generalHelpNamesTheContactPage();
    void regexHelpShowsTwoMessages();
    void regexHelpOpensThePatternPageOnYesOnly_data();
    void regexHelpOpensThePatternPageOnYesOnly();
    void aPageNoProgramOpensIsNamed();
};

void TestHelpMessages::generalHelpNamesTheContactPage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("guideInstalled");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opened");
    const QString guideText = QStringLiteral(
        "Questions? Please read the guide that comes with Quarrow:\r\n{guide}\r\n\r\nWould you like this software "
        "to open it?");
    QTest::newRow("a page the user set") << QStringLiteral("https://example.org/help") << true << MessageAnswer::Yes
                                         << QStringLiteral("Questions? Please contact Team Dervane at "
                                                           "https://example.org/help")
                                         << false;
    QTest::newRow("the guide, opened") << QString() << true << MessageAnswer::Yes << guideText << true;
    QTest::newRow("the guide, not opened") << QString() << true << MessageAnswer::No << guideText << false;
    // The placeholder address the settings once held counts as none.
    QTest::newRow("the placeholder stored")
        << QStringLiteral("https://quarrow.example/contact") << true << MessageAnswer::Yes << guideText << true;
    QTest::newRow("no guide installed") << QString() << false << MessageAnswer::Yes
                                        << QStringLiteral("Questions? Please read the manual page: man quarrow")
                                        << false;
}

// The general help names something real: the guide installed with the program, opened with the desktop's
// viewer on request, or the page the user set.
void TestHelpMessages::generalHelpNamesTheContactPage()
{
    QFETCH(QString, stored);
    QFETCH(bool, guideInstalled);
    QFETCH(MessageAnswer, answer);
    QFETCH(QString, text);
    QFETCH(bool, opened);
    // The temporary folder becomes the fakes' data folder, and the guide file is written only when
    // the row says it is installed, so whether the file exists is what picks the branch under
    // test.
    QTemporaryDir data;
    const QString guide = QDir(data.path()).filePath(QStringLiteral("README.md"));
    if (guideInstalled) {
        QFile file(guide);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# Quarrow\n");
    }
    FakeServices fakes;
    fakes.dataFolders = data.path();
    // The fake dialog hands out queued answers in order. Rows that end with an Ok message leave
    // this answer unused.
    fakes.dialogs.nextAnswers.enqueue(answer);
    // An empty row value means the key is absent from the settings, which is a different case from
    // storing an empty string.
    if (!stored.isEmpty())
        fakes.settings.values[QStringLiteral("ContactPage")] = stored;
    HelpMessages(fakes.services()).showGeneralHelp();
    QCOMPARE(fakes.dialogs.messages.size(), 1);
    const ShownMessage& shown = fakes.dialogs.messages[0];
    // A copy is taken because replace edits the string in place, and the next check still needs
    // the unreplaced text to find the placeholder.
    QCOMPARE(shown.text, QString(text).replace(QStringLiteral("{guide}"), guide));
    // Only the guide question, which carries the placeholder, asks Yes/No. The contact page and
    // the manual page are plain Ok notices.
    QCOMPARE(shown.buttons, text.contains(QStringLiteral("{guide}")) ? MessageButtons::YesNo : MessageButtons::Ok);
    QCOMPARE(shown.icon, MessageIcon::None);
    QCOMPARE(shown.caption, QStringLiteral("Quarrow"));
    // The fake shell records each path or address it was asked to open. An empty list means
    // nothing was opened, even though the "no guide installed" row answers Yes.
    QCOMPARE(fakes.shell.opened, opened ? QStringList{guide} : QStringList());
}

void TestHelpMessages::regexHelpShowsTwoMessages()
{
    FakeServices fakes;
    // No answer is queued here, so this checks only the two texts and their look, which are
    // recorded in the order shown: hint first, then question.
    HelpMessages(fakes.services()).showRegexHelp();
    QCOMPARE(fakes.dialogs.messages.size(), 2);
    const ShownMessage& hint = fakes.dialogs.messages[0];
    QCOMPARE(hint.text, QStringLiteral("Please use Regex Library button if you would like to load some examples."));
    QCOMPARE(hint.buttons, MessageButtons::Ok);
    QCOMPARE(hint.icon, MessageIcon::None);
    QCOMPARE(hint.caption, QStringLiteral("Quarrow"));

    const ShownMessage& question = fakes.dialogs.messages[1];
    // The backslashes are doubled for C++, so the text shown holds single backslashes such as
    // [\.!\?].
    const QString expected =
        QStringLiteral("Regular expressions are strings like:\r\n\r\n"
                       "(^|([\\.!\\?] +))([a-zA-Z]+)   -   extracts the first word from each sentence\r\n"
                       "[a-z]+(?=[\\.!\\?])   -   extracts the last word in each sentence\r\n"
                       "(?m)^\\s*([a-zA-Z0-9]+)   -   extracts the first word from each line\r\n\r\n"
                       "Would you like this software to open the website with regular expressions description?");
    QCOMPARE(question.text, expected);
    QCOMPARE(question.buttons, MessageButtons::YesNo);
    QCOMPARE(question.icon, MessageIcon::None);
    QCOMPARE(question.caption, QStringLiteral("Quarrow"));
}

void TestHelpMessages::regexHelpOpensThePatternPageOnYesOnly_data()
{
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("yes") << MessageAnswer::Yes
                         << QStringList{QStringLiteral("https://www.pcre.org/current/doc/html/pcre2pattern.html")};
    QTest::newRow("no") << MessageAnswer::No << QStringList{};
}

void TestHelpMessages::regexHelpOpensThePatternPageOnYesOnly()
{
    QFETCH(MessageAnswer, answer);
    QFETCH(QStringList, opened);
    FakeServices fakes;
    // This is the reply to the second message, the question. The hint before it is a plain Ok
    // notice.
    fakes.dialogs.nextAnswers.enqueue(answer);
    HelpMessages(fakes.services()).showRegexHelp();
    QCOMPARE(fakes.shell.opened, opened);
    // Answering either way reports no error.
    QVERIFY(fakes.errors.reports.isEmpty());
}

// No browser on the desktop: a plain message names the address, with no error report.
void TestHelpMessages::aPageNoProgramOpensIsNamed()
{
    FakeServices fakes;
    // Setting fail makes the fake shell's open call fail, as if no browser were installed.
    fakes.shell.fail = true;
    fakes.dialogs.nextAnswers.enqueue(MessageAnswer::Yes);
    HelpMessages(fakes.services()).showRegexHelp();
    QVERIFY(fakes.errors.reports.isEmpty());
    // The three messages are the hint, the question, and the notice naming the address that could
    // not be opened.
    QCOMPARE(fakes.dialogs.messageTexts().size(), 3);
    QCOMPARE(
        fakes.dialogs.messageTexts().last(),
        QStringLiteral("No program could open the web page https://www.pcre.org/current/doc/html/pcre2pattern.html"));
    QCOMPARE(fakes.dialogs.messages.last().buttons, MessageButtons::Ok);
    QCOMPARE(fakes.dialogs.messages.last().icon, MessageIcon::None);
}

QTEST_GUILESS_MAIN(TestHelpMessages)
#include "tst_HelpMessages.moc"
