#pragma once
// A program the tests start gets a home folder of its own, so that nothing it writes (settings, caches,
// recent-file lists, lock files) lands in the home of the user who runs the tests.

#include <QProcessEnvironment>
#include <QString>

// The environment with HOME set to home and the XDG folders (configuration, cache, data, state) under it.
QProcessEnvironment withPrivateHome(QProcessEnvironment environment, const QString& home);
