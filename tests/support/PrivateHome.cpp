/*
 * Points HOME at the given folder and the four XDG base folders at their usual places beneath it,
 * so a started program's settings, caches and data stay inside it.
 */
#include "support/PrivateHome.h"

QProcessEnvironment withPrivateHome(QProcessEnvironment environment, const QString& home)
{
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    return environment;
}
