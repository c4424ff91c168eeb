#pragma once
// A text as a field of a data file, the same for standard output and for the window's saved files: a JSON
// string, or one CSV field (RFC 4180).

#include <QString>
#include <QStringView>

// A text as a JSON string, quotes included. A text that is no valid Unicode (a file name's bytes that are not
// UTF-8, a lone surrogate) is written as ripgrep writes it, {"bytes":"<base64>"}, so that it opens again.
void appendJsonString(QStringView text, QString& out);
// A text as one CSV field (RFC 4180): quoted when it holds a comma, a quote or a line break.
void appendCsvField(QStringView text, QString& out);
