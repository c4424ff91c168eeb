#include "queries/RegexListStore.h"

#include "desktop/SettingsStore.h"
#include "lists/IndexedRowList.h"

#include <algorithm>
#include <QHash>
#include <QVariant>

namespace {
// The list's rows as this list last loaded or stored them, kept on the list itself so that it lives as long.
constexpr char kStoredRowsProperty[] = "storedRegexList";

struct StoredRows {
    QStringList texts;
    QStringList templates; // one per text, empty for none
};

StoredRows rowsOf(const IndexedRowList& queries)
{
    StoredRows rows;
    for (int row = 0; row < queries.count(); ++row) {
        rows.texts << queries.text(row);
        rows.templates << queries.subItem(row, 1);
    }
    return rows;
}

StoredRows readStoredRows(const SettingsStore& settings)
{
    StoredRows rows;
    const QString value = settings.read(Settings::regexList);
    if (value.isEmpty())
        return rows;
    // A pattern that itself holds the separator comes back as two rows: the stored form cannot tell.
    const QString separator = QString::fromUtf16(kRegexListSeparator);
    rows.texts = value.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    const QString stored = settings.read(Settings::regexTemplates);
    QStringList templates;
    if (!stored.isEmpty())
        templates = stored.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (templates.size() != rows.texts.size())
        templates = QStringList(rows.texts.size(), QString());
    rows.templates = templates;
    return rows;
}

// How often each text occurs in texts but not, as often, in others.
QHash<QString, int> surplus(const QStringList& texts, const QStringList& others)
{
    QHash<QString, int> counts;
    for (const QString& text : texts)
        ++counts[text];
    for (const QString& text : others)
        if (auto found = counts.find(text); found != counts.end() && --found.value() == 0)
            counts.erase(found);
    return counts;
}

// The stored rows with this list's change since base applied: the rows it removed are removed (one each), the
// rows it added are added at the end with their templates.
StoredRows merged(const StoredRows& stored, const QStringList& base, const StoredRows& ours)
{
    QHash<QString, int> removed = surplus(base, ours.texts);
    QHash<QString, int> added = surplus(ours.texts, base);
    StoredRows result;
    for (qsizetype row = 0; row < stored.texts.size(); ++row) {
        if (auto found = removed.find(stored.texts[row]); found != removed.end()) {
            if (--found.value() == 0)
                removed.erase(found);
            continue;
        }
        result.texts << stored.texts[row];
        result.templates << stored.templates.value(row);
    }
    for (qsizetype row = 0; row < ours.texts.size(); ++row) {
        if (auto found = added.find(ours.texts[row]); found != added.end()) {
            if (--found.value() == 0)
                added.erase(found);
            result.texts << ours.texts[row];
            result.templates << ours.templates.value(row);
        }
    }
    return result;
}

void showRows(IndexedRowList& queries, const StoredRows& rows)
{
    queries.clear();
    queries.appendMany(rows.texts);
    for (qsizetype row = 0; row < rows.templates.size(); ++row)
        if (!rows.templates[row].isEmpty())
            queries.setSubItems(static_cast<int>(row), {rows.templates[row]});
}
} // namespace

void saveRegexListSetting(IndexedRowList& queries, SettingsStore& settings)
{
    StoredRows rows = rowsOf(queries);
    const QVariant base = queries.property(kStoredRowsProperty);
    if (base.isValid()) {
        settings.refresh();
        const StoredRows stored = readStoredRows(settings);
        const QString separator = QString::fromUtf16(kRegexListSeparator);
        if (stored.texts.join(separator) != base.toStringList().join(separator)) {
            rows = merged(stored, base.toStringList(), rows);
            showRows(queries, rows);
        }
    }
    const QString separator = QString::fromUtf16(kRegexListSeparator);
    const bool anyTemplate = std::any_of(rows.templates.cbegin(), rows.templates.cend(),
                                         [](const QString& rowTemplate) { return !rowTemplate.isEmpty(); });
    settings.store(Settings::regexList, rows.texts.join(separator));
    // A list without templates leaves the new setting empty, as a program that does not know it would.
    if (anyTemplate || !settings.read(Settings::regexTemplates).isEmpty())
        settings.store(Settings::regexTemplates, anyTemplate ? rows.templates.join(separator) : QString());
    queries.setProperty(kStoredRowsProperty, rows.texts);
}

void loadRegexListSetting(IndexedRowList& queries, const SettingsStore& settings)
{
    const StoredRows rows = readStoredRows(settings);
    const int first = queries.count();
    queries.appendMany(rows.texts);
    for (qsizetype row = 0; row < rows.templates.size(); ++row)
        if (!rows.templates[row].isEmpty())
            queries.setSubItems(first + static_cast<int>(row), {rows.templates[row]});
    queries.setProperty(kStoredRowsProperty, rows.texts);
}
