/*
 * A single xlsx writer, made on first use and returned to every caller, that hands each new
 * workbook to writeNewWorkbook.
 */
#include "results/WorkbookWriter.h"

namespace {
class XlsxWorkbookWriter final : public WorkbookWriter {
public:
    QString writeNew(const Sheet& sheet, const QString& folder, const QString& baseName, WorkbookNotes* notes) override
    {
        return writeNewWorkbook(sheet, folder, baseName, notes);
    }
};
} // namespace

WorkbookWriter& xlsxWorkbookWriter()
{
    static XlsxWorkbookWriter writer;
    return writer;
}
