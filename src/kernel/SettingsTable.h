#pragma once
// Every setting the program stores: its key as users' settings files carry it (so keys never change), the
// value an absent setting reads as, and what its text holds.

#include <QString>

enum class SettingKind {
    Text,
    CheckState,   // "0" clear, "1" checked
    JoinedList,   // rows joined with a separator
    ScrambledList // rows joined and scrambled with the key of "ScrambleKey"
};

struct Setting {
    const char16_t* key;
    const char16_t* fallback;
    SettingKind kind;

    QString name() const { return QString::fromUtf16(key); }
    QString defaultValue() const { return QString::fromUtf16(fallback); }
};

namespace Settings {
inline constexpr Setting keepDuplicates{u"Check1", u"0", SettingKind::CheckState};
inline constexpr Setting showSource{u"Check14", u"0", SettingKind::CheckState};
// Compressed files, archives and documents read as the text they hold.
inline constexpr Setting readInside{u"ReadInside", u"1", SettingKind::CheckState};
inline constexpr Setting regexList{u"ComboReg", u"", SettingKind::JoinedList};
// Each query's result template, in the order of "ComboReg", joined the same way; read only while the two agree.
inline constexpr Setting regexTemplates{u"RegexTemplates", u"", SettingKind::JoinedList};
// The results list's arrangement ("match" or "file") and the columns it shows beside each row, by name.
inline constexpr Setting resultsArrangement{u"ResultsArrangement", u"match", SettingKind::Text};
inline constexpr Setting resultsColumns{u"ResultsColumns", u"", SettingKind::Text};
inline constexpr Setting sampleList{u"Snapshot", u"False", SettingKind::ScrambledList};
inline constexpr Setting scrambleKey{u"ScrambleKey", u"marigold", SettingKind::Text};
inline constexpr Setting folderExtension{u"Extension", u"*", SettingKind::Text};
inline constexpr Setting lastFolder{u"LastFolder", u"", SettingKind::Text};
inline constexpr Setting contactPage{u"ContactPage", u"https://quarrow.example/contact", SettingKind::Text};
inline constexpr Setting supportAddress{u"SupportAddress", u"support@quarrow.example", SettingKind::Text};
} // namespace Settings
