#pragma once
// A file the program writes for the user, written so that nothing is lost when writing fails: the bytes go to
// a hidden part file beside the target, which replaces the target only once all of it is written (commit).
// A symbolic link is followed and kept: the file it points to is replaced. A file the user may not write is
// refused, as is one with more than one hard link (replacing it would part the links); a replaced file keeps
// its permissions, and its owner and group where the user may set them. Part files that a killed run of
// this program left in that folder are removed when the next one is made there.
//
// A FIFO or a character device (a pipe to another program, /dev/stdout, /dev/null) cannot be replaced; where
// the caller allows it, it is written in place, and a FIFO that no program reads is refused at once instead
// of waiting for a reader. A folder, a socket or a block device is always refused. Every error text names
// the file as the user named it and says what went wrong in words.

#include <QIODevice>
#include <QString>

class OutputFile final : public QIODevice {
public:
    enum class Special { Refuse, WriteInPlace };

    OutputFile(const QString& path, Special special);
    ~OutputFile() override; // an uncommitted part file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // WriteOnly: checks the target and makes the part file, or opens the FIFO or device in place. False, with
    // errorString() set, when the target is refused or cannot be made.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }

    // The part file, for a writer that writes the file by name itself; empty when writing in place.
    QString partFileName() const { return m_partPath; }
    bool writesInPlace() const { return m_inPlace; }
    // The folder the target lies in (after following links); a writer's own scratch files belong there.
    QString folder() const { return m_folder; }

    // Publishes what was written under the target's name. False, with errorString() set, when the last
    // bytes could not be written or the target could not be replaced; the target is then as it was.
    bool commit();
    // Publishes what was written under another name in the same folder, never replacing a file: false when
    // the name is taken (the part file stays, for another name) or, with the file closed and errorString()
    // set, when publishing failed.
    bool commitAs(const QString& newPath);
    // Drops what was written: the part file goes, and the target stays as it was.
    void cancel();

    // True when the two names would write one file: the same name, links that end at it, names of one folder.
    static bool sameTarget(const QString& first, const QString& second);
    // The words for a failed system call's errno, as a user reads them ("No space left on device").
    static QString describeErrno(int error);
    // Removes the part files of runs of this program that no longer exist from folder.
    static void removeStalePartFiles(const QString& folder);
    // Removes the part files this process is writing, for a program that ends at once in the middle of a
    // save (the window closed while it runs): none is left behind for a later run to find.
    static void removeOwnPartFiles();
    // removeOwnPartFiles() without a lock or an allocation, for a program that cannot go on (out of memory); safe
    // in a signal handler. SIGINT, SIGTERM and SIGHUP do the same before they end the program, from the first
    // part file on, unless the program ignores or handles them itself.
    static void removeOwnPartFilesAtOnce() noexcept;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(const QString& text);
    bool openInPlace(bool isFifo);
    bool closePart();
    bool makePartFile(const QString& target);
    void closeDescriptor();

    QString m_path;
    Special m_special;
    QString m_targetPath; // the file the part replaces, links followed
    QString m_partPath;
    QString m_folder;
    int m_fd = -1;
    bool m_inPlace = false;
    bool m_writeFailed = false;
};
