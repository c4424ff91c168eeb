#pragma once
// The results sink of the command line: each row is written to a file descriptor (standard output) as
// UTF-8 followed by a line feed (or NUL), through a large buffer. De-duplication keeps a set of the rows written.

#include "cli/ByteStringSet.h"
#include "extract/ResultSink.h"
#include "text/Utf8Encoding.h"

#include <string>

class StdoutResultSink final : public ResultSink {
public:
    // With rememberRows off no set is kept: resultExists then always gives false, which is right only for a
    // run that keeps duplicates and never asks.
    // rowEnd ends each row: a line feed, or NUL for -0.
    StdoutResultSink(int fd, bool rememberRows, char rowEnd = '\n');
    ~StdoutResultSink() override;

    bool resultExists(QStringView text) override;
    void appendResult(QStringView text) override;
    bool appendResultIfNew(QStringView text) override;
    // After each chunk: on a terminal the rows so far are shown, elsewhere they wait for the buffer to fill.
    void setListUpdatesEnabled(bool enabled) override;

    // Writes out what is buffered; false once a write has failed (later rows are dropped).
    bool flush();
    qint64 rowsWritten() const { return m_rows; }
    // The reason writing failed, or empty.
    const QString& writeError() const { return m_writeError; }

private:
    void encode(QStringView text);
    void emitEncoded(QStringView text);
    void finishRow();

    int m_fd;
    bool m_rememberRows;
    bool m_terminal;
    char m_rowEnd;
    ByteStringSet m_seen;
    std::string m_encoded; // the row being written, lossless (a lone surrogate keeps its own code)
    bool m_loneSurrogate = false;
    std::string m_buffer;
    qint64 m_rows = 0;
    QString m_writeError;
};
