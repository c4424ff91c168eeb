#pragma once
// The stored form of the query list: the setting "ComboReg" holds the texts of all rows joined with
// "!!!GRAVO!!!". It is written after every change the user makes by hand and read once at start-up.

#include <QString>

class IndexedRowList;
class SettingsStore;

inline constexpr char16_t kRegexListSeparator[] = u"!!!GRAVO!!!";

// Stores the rows' texts joined with the separator; no rows, or one empty row, store the empty string.
// Throws PlatformError when the setting cannot be written.
void saveRegexListSetting(const IndexedRowList& queries, SettingsStore& settings);

// Appends one row per piece of the stored value split at every separator, empty pieces included; the empty
// value gives no rows. Stores nothing.
void loadRegexListSetting(IndexedRowList& queries, const SettingsStore& settings);
