#include "queries/RegexListStore.h"

#include "desktop/SettingsStore.h"
#include "lists/IndexedRowList.h"

void saveRegexListSetting(const IndexedRowList& queries, SettingsStore& settings)
{
    const QString separator = QString::fromUtf16(kRegexListSeparator);
    QString value;
    QString templates;
    bool anyTemplate = false;
    for (int row = 0; row < queries.count(); ++row) {
        if (row > 0) {
            value += separator;
            templates += separator;
        }
        value += queries.text(row);
        const QString rowTemplate = queries.subItem(row, 1);
        templates += rowTemplate;
        anyTemplate = anyTemplate || !rowTemplate.isEmpty();
    }
    settings.store(Settings::regexList, value);
    // A list without templates leaves the new setting empty, as a program that does not know it would.
    if (anyTemplate || !settings.read(Settings::regexTemplates).isEmpty())
        settings.store(Settings::regexTemplates, anyTemplate ? templates : QString());
}

void loadRegexListSetting(IndexedRowList& queries, const SettingsStore& settings)
{
    const QString value = settings.read(Settings::regexList);
    if (value.isEmpty())
        return;
    // A pattern that itself holds the separator comes back as two rows: the stored form cannot tell.
    const QString separator = QString::fromUtf16(kRegexListSeparator);
    const QStringList rows = value.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    const int first = queries.count();
    queries.appendMany(rows);
    const QString stored = settings.read(Settings::regexTemplates);
    if (stored.isEmpty())
        return;
    const QStringList templates = stored.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (templates.size() != rows.size())
        return;
    for (qsizetype row = 0; row < templates.size(); ++row)
        if (!templates[row].isEmpty())
            queries.setSubItems(first + static_cast<int>(row), {templates[row]});
}
