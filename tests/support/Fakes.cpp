/*
 * Implements the test fakes of the desktop services. Each fake logs what it was asked into public
 * lists and answers from queues the test fills beforehand, giving an empty or negative answer once
 * a queue runs out. The settings, clipboard, shell and spreadsheet fakes throw PlatformError while
 * a flag or counter says so, which lets tests reach failure paths. FakeServices::services wires
 * all fakes into one Services whose yield callback counts calls.
 */
#include "support/Fakes.h"

#include "app/SearchFailureReport.h"
#include "kernel/PlatformError.h"

MessageAnswer FakeDialogs::messageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                                      const QString& caption)
{
    const ShownMessage shown{text, buttons, icon, caption};
    messages.append(shown);
    // The message is logged before onMessage runs and before an answer is picked, so the callback
    // already sees it in messages and can still queue the answer it wants.
    if (onMessage)
        onMessage(shown);
    // OK-only boxes never take a queued answer, so queued answers stay lined up with the boxes
    // that ask a question.
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return nextAnswers.isEmpty() ? MessageAnswer::No : nextAnswers.dequeue();
}

QString FakeDialogs::inputBox(const QString& prompt, const QString& caption, const QString& defaultAnswer)
{
    inputs.append({prompt, caption, defaultAnswer});
    return nextInputs.isEmpty() ? QString() : nextInputs.dequeue();
}

QStringList FakeDialogs::openFiles(const FileDialogSetup& setup)
{
    openDialogs.append(setup);
    return nextOpenFiles.isEmpty() ? QStringList() : nextOpenFiles.dequeue();
}

QString FakeDialogs::saveFile(const FileDialogSetup& setup)
{
    saveDialogs.append(setup);
    return nextSaveFiles.isEmpty() ? QString() : nextSaveFiles.dequeue();
}

QString FakeDialogs::browseFolder(const QString&, const QString& startFolder)
{
    folderBrowserStarts.append(startFolder);
    return nextFolders.isEmpty() ? QString() : nextFolders.dequeue();
}

QStringList FakeDialogs::messageTexts() const
{
    QStringList texts;
    for (const ShownMessage& message : messages)
        texts << message.text;
    return texts;
}

QString FakeSettingsStore::read(const QString& name, const QString& defaultValue) const
{
    return values.value(name, defaultValue);
}

void FakeSettingsStore::store(const QString& name, const QString& value)
{
    // Throws before values or writes change, so a failed store leaves no trace.
    if (failWrites)
        throw PlatformError(QStringLiteral("Cannot write the setting"));
    values[name] = value;
    writes << name + QLatin1Char('=') + value;
}

void FakeClipboard::clear()
{
    // clear and setText share calls and failuresLeft, and failed attempts are counted too: with
    // failuresLeft = 2, the first two calls throw and the third succeeds with calls = 3.
    ++calls;
    if (failuresLeft > 0) {
        --failuresLeft;
        throw PlatformError(QStringLiteral("The clipboard cannot be opened"));
    }
    contents.clear();
}

void FakeClipboard::setText(const QString& text)
{
    ++calls;
    if (failuresLeft > 0) {
        --failuresLeft;
        throw PlatformError(QStringLiteral("The clipboard cannot be opened"));
    }
    contents = text;
}

QString FakeClipboard::text() const
{
    return contents;
}

void FakeShell::open(const QString& target)
{
    if (fail)
        throw PlatformError(QStringLiteral("No program could open ") + target);
    opened << target;
}

bool FakeSpreadsheetApp::isInstalled() const
{
    ++installChecks;
    return installed;
}

void FakeSpreadsheetApp::open(const QString& workbookPath)
{
    if (failOpen)
        throw PlatformError(QStringLiteral("No program could open ") + workbookPath);
    opened << workbookPath;
}

void RecordingErrorReport::report(const QString& description, const QString& location, int line)
{
    reports.append({description, location, line});
}

void RecordingErrorReport::failed(const SearchFailure& failure)
{
    // Failures go through reportSearchFailure into this object's own report, so they land in
    // reports.
    reportSearchFailure(failure, *this);
}

Services FakeServices::services()
{
    // The callback captures this, so the returned Services works only while this FakeServices
    // lives.
    return Services{dialogs, settings, clipboard, shell, spreadsheet, errors, dataFolders, [this] {
                        ++yields;
                        if (onYield)
                            onYield();
                    }};
}
