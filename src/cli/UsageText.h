#pragma once
// The text of "quarrow --help" and "quarrow extract --help", made from the option table.

#include <QString>

QString usageText();
