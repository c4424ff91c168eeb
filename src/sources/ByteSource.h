#pragma once
// The bytes of one input as the reader decodes them: a file, a member of an archive, a compressed file's
// content or a document's text. Failures throw PlatformError with a description that names the input.

#include <QByteArray>
#include <QtGlobal>

class InputFile;

class ByteSource {
public:
    ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    virtual ~ByteSource() = default;

    // Reads up to size bytes; 0 only at the end.
    virtual qsizetype read(char* buffer, qsizetype size) = 0;
    // Whether the bytes come as another program writes them (see InputFile::isStream).
    virtual bool isStream() const { return false; }
    // Whether a read would give something without waiting, after waiting up to timeoutMs.
    virtual bool waitReadable(int /*timeoutMs*/) const { return true; }
    // Whether seek() works: the bytes are all there, in a regular file.
    virtual bool seekable() const { return false; }
    // Moves the read position as lseek() does and gives the new one; -1 where the bytes cannot be sought.
    virtual qint64 seek(qint64 /*offset*/, int /*whence*/) { return -1; }
    // The reader is done with the bytes: a file is closed at once rather than when its reader goes.
    virtual void close() {}

    // Reads until size bytes are there or the input ends; gives how many were read.
    qsizetype readFully(char* buffer, qsizetype size);
};

// An open InputFile's bytes.
class FileBytes final : public ByteSource {
public:
    explicit FileBytes(InputFile& file)
        : m_file(file)
    {
    }
    qsizetype read(char* buffer, qsizetype size) override;
    bool isStream() const override;
    bool waitReadable(int timeoutMs) const override;
    bool seekable() const override { return !isStream(); }
    qint64 seek(qint64 offset, int whence) override;
    void close() override;

private:
    InputFile& m_file;
};

// Another source's bytes with their first block read ahead of time (to tell what they are) and given again.
class PeekedBytes final : public ByteSource {
public:
    explicit PeekedBytes(ByteSource& inner)
        : m_inner(inner)
    {
    }
    // Reads the first size bytes (fewer when the input is shorter, or a stream that has not sent more yet:
    // whatever has come once at least minimum bytes or the end are there) and gives them; they are read again.
    const QByteArray& peek(qsizetype size, qsizetype minimum);
    const QByteArray& peeked() const { return m_peeked; }

    qsizetype read(char* buffer, qsizetype size) override;
    bool isStream() const override { return m_inner.isStream(); }
    bool waitReadable(int timeoutMs) const override;
    bool seekable() const override { return m_inner.seekable(); }
    qint64 seek(qint64 offset, int whence) override;
    void close() override { m_inner.close(); }

private:
    ByteSource& m_inner;
    QByteArray m_peeked;
    qsizetype m_given = 0; // of m_peeked
    qint64 m_position = 0; // where the next read starts
};
