#pragma once
// Read-only access to one regular file by its descriptor. Anything else (a folder, a FIFO, a device) is
// refused unless setReadsAnyFile() says otherwise: it is opened without waiting and checked before any read,
// so a reader can never block on a pipe that has no writer. Failures throw PlatformError with a description for the
// common error report.

#include <QString>

class InputFile {
public:
    InputFile() = default;
    // Checks and opens path (throws as checkRegular and open do).
    explicit InputFile(const QString& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Makes name stand for the process's standard input, which is then read as it comes (a pipe, a
    // terminal, a redirected file); the command line names it so. Nothing does unless asked, so that the
    // window never waits on a terminal. Set before any file is opened.
    static void setStandardInputName(const QString& name);
    static bool isStandardInput(const QString& path);
    // Lets any file that can be read be opened: a named pipe (its reads wait for its writer, as grep's do), a
    // character device, /dev/stdin or a shell's process substitution, each read as a stream. The command line asks
    // for it, for the files a user names; the window never does, so that it never waits on a pipe.
    static void setReadsAnyFile(bool any);

    // Throws unless path names an existing regular file ("File not found: <path>", "Not a regular file:
    // <path>").
    static void checkRegular(const QString& path);
    // Opens path for reading without waiting on it and makes sure the file opened is a regular one.
    void open(const QString& path);
    // open() without the throwing, and never for the standard input: false (nothing open) where it fails. The one
    // system call a caller that reports failures as checkRegular() and open() do needs when the file is there, as it
    // nearly always is; such a caller makes those calls only after this one has failed.
    bool tryOpen(const QString& path);
    // Reads up to size bytes; 0 only at the end of the file.
    qsizetype read(char* buffer, qsizetype size);
    // Reads until size bytes are there or the file ends; gives how many were read.
    qsizetype readFully(char* buffer, qsizetype size);
    // Whether this is a stream (the standard input as a pipe, a terminal or a socket), whose bytes come as
    // another program writes them, rather than a file whose bytes are all there.
    bool isStream() const { return m_stream; }
    // The file's size when it was opened; -1 for a stream.
    qint64 sizeAtOpen() const { return m_stream ? -1 : m_sizeAtOpen; }
    // Whether a read would give something (bytes or the end) without waiting, after waiting up to timeoutMs.
    bool waitReadable(int timeoutMs) const;
    // Moves the read position as lseek() does and gives the new one; -1 for a stream or a failure (a reader of
    // archives then reads through instead).
    qint64 seek(qint64 offset, int whence);
    void close();

private:
    // 0, an errno value, or -1 when the path is no regular file.
    int openRegular(const QString& path);

    int m_fd = -1;
    QString m_path;
    qint64 m_sizeAtOpen = -1; // unknown for the standard input
    qint64 m_offset = 0;      // bytes read
    bool m_ended = false;
    bool m_stream = false;
};
