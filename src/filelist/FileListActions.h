#pragma once
// The operations of the input file list (the main window's ListView1): adding files through the open
// dialog, clearing it, removing the selected row, the two text filters and loading list files. They work
// on the list through IndexedRowList, talk to the user through Dialogs, report failures through the common
// error report and read the window's busy pointer through PointerHost.

class Dialogs;
class ErrorReport;
class PointerHost;
class IndexedRowList;

class FileListActions {
public:
    FileListActions(IndexedRowList& files, Dialogs& dialogs, ErrorReport& errors, PointerHost& pointer);
    FileListActions(const FileListActions&) = delete;
    FileListActions& operator=(const FileListActions&) = delete;

    // "Add Files" (PushButton1): the chosen files appended in the dialog's order.
    void addFiles();
    // "Clear List" (PushButton14): every row removed, unless the busy pointer shows.
    void clearList();
    // Double-click on the list: the selected row removed, unless the busy pointer shows.
    void removeSelectedRow();
    // A key pressed in the list (a Qt::Key value): Delete removes the selected row, other keys do nothing.
    void keyDown(int key);
    // "Remove Filenames Containing X" (PushButton3) and "Remove Filenames Not Cont. X" (PushButton11).
    void removeContaining();
    void removeNotContaining();
    // "Load List Of Files From Text File" (PushButton21).
    void loadListFiles();

private:
    void filter(bool containing);

    IndexedRowList& m_files;
    Dialogs& m_dialogs;
    ErrorReport& m_errors;
    PointerHost& m_pointer;
};
