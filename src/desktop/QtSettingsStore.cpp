#include "desktop/QtSettingsStore.h"

#include "kernel/PlatformError.h"

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Dervane"),
                                             QStringLiteral("Quarrow")))
{
}

QtSettingsStore::QtSettingsStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

QString QtSettingsStore::key(const QString& name) const
{
    return QStringLiteral("Quarrow/") + name;
}

QString QtSettingsStore::read(const QString& name, const QString& defaultValue) const
{
    // A corrupt or unreadable file reads as empty, so every reader gets its default.
    const QVariant value = m_settings->value(key(name));
    if (!value.isValid())
        return defaultValue;
    // An unquoted value with commas in a hand-edited file reads back as a list; keep its text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void QtSettingsStore::store(const QString& name, const QString& value)
{
    m_settings->setValue(key(name), value);
    m_settings->sync();
    if (m_settings->status() == QSettings::AccessError)
        throw PlatformError(QStringLiteral("Cannot write the setting \"%1\" to %2").arg(name, m_settings->fileName()));
}

void QtSettingsStore::refresh()
{
    // QSettings keeps what it read; sync() reads the file again (and writes nothing of its own that is pending).
    m_settings->sync();
}
