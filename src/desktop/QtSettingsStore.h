#pragma once
// SettingsStore over QSettings: organisation "Dervane", application "Quarrow", section "Quarrow".

#include "desktop/SettingsStore.h"

#include <memory>
#include <QSettings>

class QtSettingsStore final : public SettingsStore {
public:
    // The user's own settings file.
    QtSettingsStore();
    // A settings file at an explicit path (tests, portable use).
    explicit QtSettingsStore(const QString& iniPath);

    QString read(const QString& name, const QString& defaultValue) const override;
    void store(const QString& name, const QString& value) override;
    void refresh() override;

private:
    QString key(const QString& name) const;
    std::unique_ptr<QSettings> m_settings;
};
