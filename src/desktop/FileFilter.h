#pragma once

#include <QString>

// Turns a "Description|pattern|Description|pattern|" filter into Qt's ";;"-separated form. "*.*" becomes
// "*", since names without a dot are files too on this platform.
QString toQtFileFilter(const QString& filter);
