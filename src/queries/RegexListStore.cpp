#include "queries/RegexListStore.h"

#include "desktop/SettingsStore.h"
#include "lists/IndexedRowList.h"

void saveRegexListSetting(const IndexedRowList& queries, SettingsStore& settings)
{
    const QString separator = QString::fromUtf16(kRegexListSeparator);
    QString value;
    for (int row = 0; row < queries.count(); ++row) {
        if (row > 0)
            value += separator;
        value += queries.text(row);
    }
    settings.store(Settings::regexList, value);
}

void loadRegexListSetting(IndexedRowList& queries, const SettingsStore& settings)
{
    const QString value = settings.read(Settings::regexList);
    if (value.isEmpty())
        return;
    // A pattern that itself holds the separator comes back as two rows: the stored form cannot tell.
    queries.appendMany(value.split(QString::fromUtf16(kRegexListSeparator), Qt::KeepEmptyParts, Qt::CaseSensitive));
}
