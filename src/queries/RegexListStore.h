#pragma once
// The stored form of the query list: the setting "ComboReg" holds the texts of all rows joined with
// "!!!GRAVO!!!". It is written after every change the user makes by hand and read once at start-up.
// "RegexTemplates" holds each row's result template (its second cell) in the same order, joined the same
// way, or nothing when no row has one; it is read only when it has as many pieces as "ComboReg", so a list
// changed by a program that does not know templates loads without them.
// Several windows may change the one stored list: each remembers the list it last loaded or stored, and a
// window that finds the stored list changed since by another applies its own change (the rows it added and
// removed) to the stored list instead of replacing it, and then shows the result.

#include <QString>

class IndexedRowList;
class SettingsStore;

inline constexpr char16_t kRegexListSeparator[] = u"!!!GRAVO!!!";

// Stores the rows' texts joined with the separator (no rows, or one empty row, store the empty string),
// and their templates; merged as above when another window changed the stored list since this list last
// loaded or stored it (the list then holds the merged rows).
// Throws PlatformError when the setting cannot be written.
void saveRegexListSetting(IndexedRowList& queries, SettingsStore& settings);

// Appends one row per piece of the stored value split at every separator, empty pieces included (the empty
// value gives no rows), each with its stored template. Stores nothing.
void loadRegexListSetting(IndexedRowList& queries, const SettingsStore& settings);
