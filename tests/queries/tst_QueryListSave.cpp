/*
 * Checks saving the query list to a text file through fake services: the save dialog shown, what
 * the file holds, the overwrite question, the report of a failed write and the closing "Done."
 * message. Each test gets a new Fixture from init(), queues the fakes' answers (file names, Yes or
 * No), calls save() once and then reads what the fakes recorded: dialogs, pointer changes,
 * progress states and error reports. With no file name queued, the fake save dialog answers as
 * Cancel. The last test loads the written file through QueryListActions to show that the padding
 * survives a round trip.
 */
#include "kernel/AppTitle.h"
#include "lists/IndexedRowList.h"
#include "lists/ListSaveDialog.h"
#include "queries/QueryListActions.h"
#include "queries/QueryListSave.h"
#include "support/Fakes.h"
#include "support/RecordingPointer.h"
#include "support/RecordingProgress.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A query list of two rows, fresh fakes and a scratch folder for each test.
struct Fixture {
    // The heading is 24 characters and the second row 33, so the padded width comes from a row,
    // not from the heading.
    Fixture()
    {
        queries.addColumn(QStringLiteral("Regex Queries To Execute"));
        queries.append(QStringLiteral("\\d+"));
        queries.append(QStringLiteral("[A-Z][a-z]+ [A-Z][a-z]+ \\(\\d{4}\\)"));
    }
    // Builds a QueryListSave over the fixture's members for this one call and runs the save.
    void save() { QueryListSave(queries, fakes.services(), pointer, progress).saveRegexItemsToTextFile(); }

    // Scratch folder for the written files; QTemporaryDir deletes it along with the fixture.
    QTemporaryDir dir;
    IndexedRowList queries;
    FakeServices fakes;
    RecordingPointer pointer;
    RecordingProgress progress;
};

class TestQueryListSave : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function and each data row, so every case starts from
    // new fakes and an empty folder.
    void init() { m_f = std::make_unique<Fixture>(); }
    void showsTheSaveDialog();
    void cancelledDialogWritesNothing();
    void writesTheQueryListAndSaysDone();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void failedSaveSaysNoDone();
    void savedFileLoadsBackWithItsPadding();

private:
    std::unique_ptr<Fixture> m_f;
};

void TestQueryListSave::showsTheSaveDialog()
{
    m_f->save();
    QCOMPARE(m_f->fakes.dialogs.saveDialogs.size(), 1);
    const FileDialogSetup& setup = m_f->fakes.dialogs.saveDialogs.first();
    QCOMPARE(setup.title, QStringLiteral("Save"));
    // The filter is written as pipe-separated pairs of description and pattern, ending in a pipe.
    QCOMPARE(setup.filter, QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"));
    QCOMPARE(setup.initialFileName, QString());
}

void TestQueryListSave::cancelledDialogWritesNothing()
{
    m_f->save(); // no queued name: the dialog answers as Cancel
    QVERIFY(m_f->fakes.dialogs.messages.isEmpty());
    QVERIFY(m_f->pointer.changes.isEmpty());
    QVERIFY(m_f->progress.states.isEmpty());
    QVERIFY(m_f->fakes.errors.reports.isEmpty());
}

void TestQueryListSave::writesTheQueryListAndSaysDone()
{
    // Typed without an extension: none is added.
    const QString path = m_f->dir.filePath(QStringLiteral("queries"));
    m_f->fakes.dialogs.nextSaveFiles.enqueue(path);
    // Width 33: the heading gets 33 - 24 = 9 spaces, "\d+" gets 33 - 3 = 30, and the longest row
    // gets none. Each line then ends in a tab and CRLF.
    m_f->save();

    // The 33-character query is longer than the 24-character heading and sets the width.
    QCOMPARE(readFile(path), "Regex Queries To Execute" + QByteArray(9, ' ') + "\t\r\n" + //
                                 "\\d+" + QByteArray(30, ' ') + "\t\r\n" +                //
                                 "[A-Z][a-z]+ [A-Z][a-z]+ \\(\\d{4}\\)\t\r\n");
    QVERIFY(!QFile::exists(path + QStringLiteral(".txt")));
    QCOMPARE(m_f->fakes.dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    const ShownMessage& done = m_f->fakes.dialogs.messages.first();
    QCOMPARE(done.buttons, MessageButtons::Ok);
    QCOMPARE(done.icon, MessageIcon::None);
    QCOMPARE(done.caption, applicationTitle());
    QCOMPARE(m_f->pointer.changes, kBusyThenDefault);
    // Progress first shows value 1, and at the end its text is set back to "Progress Bar".
    QCOMPARE(m_f->progress.states.first(), QStringLiteral("value 1"));
    QCOMPARE(m_f->progress.states.last(), QStringLiteral("text Progress Bar"));
    QVERIFY(m_f->fakes.errors.reports.isEmpty());
}

void TestQueryListSave::overwriteQuestion_data()
{
    // Each row runs overwriteQuestion once, on its own fixture.
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("No keeps the file") << false;
    QTest::newRow("Yes replaces it") << true;
}

void TestQueryListSave::overwriteQuestion()
{
    QFETCH(bool, answerYes);
    const QString path = m_f->dir.filePath(QStringLiteral("existing.txt"));
    // The file exists before the save, so the question is asked, and "older" shows afterwards
    // whether the file was replaced.
    writeFile(path, "older");
    m_f->fakes.dialogs.nextSaveFiles.enqueue(path);
    // The fake answers the overwrite question from this queue.
    m_f->fakes.dialogs.nextAnswers.enqueue(answerYes ? MessageAnswer::Yes : MessageAnswer::No);
    m_f->save();

    const ShownMessage& question = m_f->fakes.dialogs.messages.first();
    QCOMPARE(question.text, QStringLiteral("Are you sure you wish to overwrite ") + path + QStringLiteral(" ?"));
    QCOMPARE(question.buttons, MessageButtons::YesNo);
    QCOMPARE(question.icon, MessageIcon::None);
    QCOMPARE(question.caption, applicationTitle());
    if (answerYes) {
        QVERIFY(readFile(path).startsWith("Regex Queries To Execute"));
        QCOMPARE(m_f->fakes.dialogs.messageTexts().mid(1), QStringList{QStringLiteral("Done.")});
        QCOMPARE(m_f->pointer.changes, kBusyThenDefault);
    } else {
        QCOMPARE(readFile(path), QByteArray("older"));
        QCOMPARE(m_f->fakes.dialogs.messages.size(), 1); // no "Done."
        // No pointer change and no progress on No: the question comes before any busy work starts.
        QVERIFY(m_f->pointer.changes.isEmpty());
        QVERIFY(m_f->progress.states.isEmpty());
    }
}

void TestQueryListSave::failedSaveSaysNoDone()
{
    // A regular file named "file" leaves "file/queries.txt" no folder to live in, so the save must
    // fail.
    writeFile(m_f->dir.filePath(QStringLiteral("file")), "x");
    m_f->fakes.dialogs.nextSaveFiles.enqueue(m_f->dir.filePath(QStringLiteral("file/queries.txt")));
    m_f->save();
    QCOMPARE(m_f->fakes.errors.reports.size(), 1);
    QCOMPARE(m_f->fakes.errors.reports.first().location,
             QStringLiteral("in Halvex2021/08/31.Main.SaveListviewProperlySpaced "));
    QCOMPARE(m_f->fakes.dialogs.messageTexts(), QStringList());
    // Even after the failure, the pointer is restored and the progress text is reset.
    QCOMPARE(m_f->pointer.changes, kBusyThenDefault);
    QCOMPARE(m_f->progress.states.last(), QStringLiteral("text Progress Bar"));
}

// Loaded back as a query list, the file gives its heading line as one more row, and every row keeps its
// padding and its tab.
void TestQueryListSave::savedFileLoadsBackWithItsPadding()
{
    const QString path = m_f->dir.filePath(QStringLiteral("queries.txt"));
    m_f->fakes.dialogs.nextSaveFiles.enqueue(path);
    m_f->save();

    // The loading list gets the same single heading column as the saved one.
    IndexedRowList loaded;
    loaded.addColumn(QStringLiteral("Regex Queries To Execute"));
    m_f->fakes.dialogs.nextOpenFiles.enqueue({path});
    QueryListActions(loaded, m_f->fakes.dialogs, m_f->fakes.settings, m_f->fakes.errors).loadRegexItems();

    QStringList rows;
    for (int row = 0; row < loaded.count(); ++row)
        rows << loaded.text(row);
    // Line breaks are gone, but padding and tab stay: the heading and "\d+" keep their 9 and 30
    // spaces, and the longest row keeps only its tab.
    QCOMPARE(rows,
             (QStringList{QStringLiteral("Regex Queries To Execute") + QString(9, QLatin1Char(' ')) + QLatin1Char('\t'),
                          QStringLiteral("\\d+") + QString(30, QLatin1Char(' ')) + QLatin1Char('\t'),
                          m_f->queries.text(1) + QLatin1Char('\t')}));
    QVERIFY(m_f->fakes.errors.reports.isEmpty());
}

// QTEST_MAIN builds a full application object, unlike the GUI-less main of the other two test
// files.
QTEST_MAIN(TestQueryListSave)
#include "tst_QueryListSave.moc"
