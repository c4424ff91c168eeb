#pragma once
// The files "quarrow extract" writes beside its standard output: --save, the padded-column text of the
// window's "Save Results As Text File", and --xlsx, the workbook of its "Save Results As Excel File". Both
// are made when the run starts, take each row as the standard output takes it, and replace the files named
// only once complete: a run that fails before it starts, or a file that cannot be written, leaves what was
// there as it was. Neither keeps the rows in memory: the text's wait in a scratch file until the width of
// its column is known, the workbook's go out as they come, up to the last row a worksheet has.

#include "extract/ResultSink.h"

#include <memory>
#include <optional>
#include <QString>

class OutputFile;
class PaddedTextSpool;
class StderrFailures;
class StdoutResultSink;
class WorkbookWriter;

class RunOutputs final : public ResultSink {
public:
    RunOutputs(StdoutResultSink& inner, std::optional<QString> savePath, std::optional<QString> xlsxPath);
    ~RunOutputs() override;
    RunOutputs(const RunOutputs&) = delete;
    RunOutputs& operator=(const RunOutputs&) = delete;

    // Opens the outputs asked for: refuses a target that cannot take them (a folder; for the workbook a
    // device, FIFO or socket; a FIFO that no program reads). False after reporting, with nothing changed.
    bool begin(StderrFailures& failures);
    // Completes both outputs and puts them in place; each failure is reported, and leaves its file as it was.
    void finish(StderrFailures& failures);

    bool resultExists(QStringView text) override;
    void appendResult(QStringView text) override;
    bool appendResultIfNew(QStringView text) override;
    void setListUpdatesEnabled(bool enabled) override;
    // Writes line to the standard output and row to the files: a row made by MatchRows, not looked up.
    void appendFormatted(QStringView row, QStringView line);

private:
    void copy(QStringView text);

    StdoutResultSink& m_inner;
    std::optional<QString> m_savePath;
    std::optional<QString> m_xlsxPath;
    std::unique_ptr<OutputFile> m_saveFile;
    std::unique_ptr<PaddedTextSpool> m_spool;
    std::unique_ptr<WorkbookWriter> m_workbook;
};
