/*
 * Converts option-box states to and from stored text, and reads a stored state, replacing a
 * damaged one with the default before rethrowing.
 */
#include "app/CheckSetting.h"

#include "desktop/SettingsStore.h"
#include "kernel/PlatformError.h"

#include <cmath>

bool checkStateFromSetting(const QString& stored)
{
    bool ok = false;
    const double number = stored.trimmed().toDouble(&ok);
    if (!ok)
        throw PlatformError(QStringLiteral("Type mismatch"));
    // Rounds to the nearest whole number: "0.6" and "1.4" both give 1, while "2" or "-1" is
    // refused.
    const double whole = std::nearbyint(number);
    if (whole != 0.0 && whole != 1.0)
        throw PlatformError(QStringLiteral("Invalid property value"));
    return whole == 1.0;
}

QString checkStateToSetting(bool checked)
{
    return checked ? QStringLiteral("1") : QStringLiteral("0");
}

bool readCheckSetting(SettingsStore& settings, const Setting& setting)
{
    try {
        return checkStateFromSetting(settings.read(setting));
    } catch (const PlatformError&) {
        // The report goes to the caller; a store that cannot be written only brings it back next time.
        try {
            // A failed reset is swallowed so that the original failure is the one rethrown.
            settings.store(setting, setting.defaultValue());
        } catch (const PlatformError&) {
        }
        throw;
    }
}
