#include "results/SheetWriter.h"

namespace {
class XlsxSheetWriter final : public SheetWriter {
public:
    QString writeNew(const Sheet& sheet, const QString& folder, const QString& baseName, WorkbookNotes* notes) override
    {
        return writeNewWorkbook(sheet, folder, baseName, notes);
    }
};
} // namespace

SheetWriter& xlsxSheetWriter()
{
    static XlsxSheetWriter writer;
    return writer;
}
