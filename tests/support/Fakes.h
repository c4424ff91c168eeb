#pragma once
// Fakes of every outside thing: queued answers for what the user would say, and a log of everything shown.

#include "desktop/Clipboard.h"
#include "desktop/Dialogs.h"
#include "desktop/SettingsStore.h"
#include "desktop/Shell.h"
#include "desktop/SpreadsheetApp.h"
#include "extract/SearchFailure.h"
#include "kernel/ErrorReport.h"
#include "kernel/Services.h"

#include <functional>
#include <QMap>
#include <QQueue>
#include <QStringList>

struct ShownMessage {
    QString text;
    MessageButtons buttons;
    MessageIcon icon;
    QString caption;
};

struct ShownInput {
    QString prompt;
    QString caption;
    QString defaultAnswer;
};

class FakeDialogs final : public Dialogs {
public:
    MessageAnswer messageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                             const QString& caption) override;
    QString inputBox(const QString& prompt, const QString& caption, const QString& defaultAnswer) override;
    QStringList openFiles(const FileDialogSetup& setup) override;
    QString saveFile(const FileDialogSetup& setup) override;
    QString browseFolder(const QString& title, const QString& startFolder) override;

    // Queued answers; an empty queue answers as Cancel (or OK/No for message boxes).
    QQueue<MessageAnswer> nextAnswers;
    QQueue<QString> nextInputs;
    QQueue<QStringList> nextOpenFiles;
    QQueue<QString> nextSaveFiles;
    QQueue<QString> nextFolders;
    // Runs when a message box is shown, before it answers (to act "while the box is up").
    std::function<void(const ShownMessage&)> onMessage;

    // What was shown.
    QList<ShownMessage> messages;
    QList<ShownInput> inputs;
    QList<FileDialogSetup> openDialogs;
    QList<FileDialogSetup> saveDialogs;
    QStringList folderBrowserStarts;

    QStringList messageTexts() const;
};

class FakeSettingsStore final : public SettingsStore {
public:
    QString read(const QString& name, const QString& defaultValue) const override;
    void store(const QString& name, const QString& value) override;

    QMap<QString, QString> values;
    QStringList writes; // "name=value" in order
    bool failWrites = false;
};

class FakeClipboard final : public Clipboard {
public:
    void clear() override;
    void setText(const QString& text) override;
    QString text() const override;

    QString contents;
    int failuresLeft = 0; // the next calls that throw
    int calls = 0;
};

class FakeShell final : public Shell {
public:
    void open(const QString& target) override;
    QStringList opened;
    bool fail = false;
};

class FakeSpreadsheetApp final : public SpreadsheetApp {
public:
    bool isInstalled() const override;
    void open(const QString& workbookPath) override;

    bool installed = true;
    bool failOpen = false;
    mutable int installChecks = 0;
    QStringList opened;
};

struct ReportedError {
    QString description;
    QString location;
    int line;
};

// Also takes a search's failures, as the window reports them.
class RecordingErrorReport final : public ErrorReport, public SearchFailures {
public:
    void report(const QString& description, const QString& location, int line) override;
    void failed(const SearchFailure& failure) override;
    QList<ReportedError> reports;
};

// A full set of fakes, wired into Services.
struct FakeServices {
    FakeDialogs dialogs;
    FakeSettingsStore settings;
    FakeClipboard clipboard;
    FakeShell shell;
    FakeSpreadsheetApp spreadsheet;
    RecordingErrorReport errors;
    DataFolders dataFolders;
    std::function<void()> onYield;
    int yields = 0;

    Services services();
};
