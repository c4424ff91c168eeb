#pragma once
// The per-user settings store: named string values under the application key and section. Reading an
// absent value gives the caller's default and never creates it; storing replaces the whole value.

#include "kernel/SettingsTable.h"

#include <QString>

class SettingsStore {
public:
    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    virtual ~SettingsStore() = default;

    // Gives the stored text, or defaultValue when the value is absent or the store cannot be read.
    virtual QString read(const QString& name, const QString& defaultValue) const = 0;
    // Throws PlatformError when the value cannot be written.
    virtual void store(const QString& name, const QString& value) = 0;
    // Reads again what another program (another window) may have stored since; a store without a cache has
    // nothing to do.
    virtual void refresh() {}

    // A setting of the settings table, read with its default when absent.
    QString read(const Setting& setting) const { return read(setting.name(), setting.defaultValue()); }
    void store(const Setting& setting, const QString& value) { store(setting.name(), value); }
};
