#pragma once
// The stored state of an option box: "0" clear, "1" checked.

#include <QString>

class SettingsStore;
struct Setting;

// Converts the stored text to a box state; throws PlatformError when it is not a state.
bool checkStateFromSetting(const QString& stored);
QString checkStateToSetting(bool checked);

// The stored state of a check-state setting. A damaged value (not a state) is replaced by the setting's default
// before the failure is thrown, so that it is reported once, not at every start.
bool readCheckSetting(SettingsStore& settings, const Setting& setting);
