#pragma once
// The files "quarrow extract" writes beside its standard output: --save, the padded-column text of the
// window's "Save Results As Text File", and --xlsx, the workbook of its "Save Results As Excel File". Both
// are made when the run starts, take each row as the standard output takes it, and replace the files named
// only once complete: a run that fails before it starts, or a file that cannot be written, leaves what was
// there as it was. Neither keeps the rows in memory: the text's wait in a scratch file until the width of
// its column is known, the workbook's go out as they come, up to the last row a worksheet has.
// The standard output's printer gets every row first; the files get the row as the list shows it.

#include "rows/RowPrinter.h"

#include <memory>
#include <optional>
#include <QString>
#include <QStringList>

class OutputFile;
class PaddedTextSpool;
class StderrFailures;
class StdoutPrinter;
class WorkbookWriter;

class RunOutputs final : public RowPrinter {
public:
    RunOutputs(StdoutPrinter& inner, std::optional<QString> savePath, std::optional<QString> xlsxPath);
    ~RunOutputs() override;
    RunOutputs(const RunOutputs&) = delete;
    RunOutputs& operator=(const RunOutputs&) = delete;

    // Table rows go to the workbook under "path" and these headings.
    void setTableHeadings(const QStringList& headings) { m_tableHeadings = headings; }
    // Opens the outputs asked for: refuses a target that cannot take them (a folder; for the workbook a
    // device, FIFO or socket; a FIFO that no program reads). False after reporting, with nothing changed.
    bool begin(StderrFailures& failures);
    // Completes both outputs and puts them in place; each failure is reported, and leaves its file as it was.
    void finish(StderrFailures& failures);

    void print(const Row& row) override;
    void beginBatch() override;
    void endBatch() override;

private:
    StdoutPrinter& m_inner;
    std::optional<QString> m_savePath;
    std::optional<QString> m_xlsxPath;
    QStringList m_tableHeadings;
    std::unique_ptr<OutputFile> m_saveFile;
    std::unique_ptr<PaddedTextSpool> m_spool;
    std::unique_ptr<WorkbookWriter> m_workbook;
};
