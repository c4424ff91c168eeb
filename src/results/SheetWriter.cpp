/*
 * Adapts WorkbookWriter to SheetWriter for a real .xlsx file. start builds the names for folder
 * and baseName and a writer on the first of them; finish commits under the first free name, never
 * replacing a file. start must come first, since the writer exists only after it.
 */
#include "results/SheetWriter.h"

namespace {
class XlsxSheetWriter final : public SheetWriter {
public:
    void start(const QString& folder, const QString& baseName, const QStringList& headings) override
    {
        m_names = newWorkbookNames(folder, baseName);
        m_writer = std::make_unique<WorkbookWriter>(m_names(1));
        m_writer->start(headings);
    }
    bool addRow(const QStringList& cells) override { return m_writer->addRow(cells); }
    void leaveOut(qint64 rows) override { m_writer->leaveOut(rows); }
    QString finish(WorkbookNotes* notes) override { return m_writer->finish(notes, m_names); }

private:
    std::function<QString(int)> m_names;
    std::unique_ptr<WorkbookWriter> m_writer;
};
} // namespace

std::unique_ptr<SheetWriter> makeXlsxSheetWriter()
{
    return std::make_unique<XlsxSheetWriter>();
}
