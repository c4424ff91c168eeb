#pragma once
// The man page quarrow.1, in roff (man(7)): the window, "quarrow extract" with every option of the option
// table, exit status, files and examples. Written at build time by quarrow-docs.

#include <QString>

QString manPage(const QString& version);
