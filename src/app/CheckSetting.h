#pragma once
// The stored state of an option box: "0" clear, "1" checked.

#include <QString>

// Converts the stored text to a box state; throws PlatformError when it is not a state.
bool checkStateFromSetting(const QString& stored);
QString checkStateToSetting(bool checked);
