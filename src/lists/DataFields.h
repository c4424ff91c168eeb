#pragma once
// A cell as a field of a data file: RFC 4180 CSV (quoted only when it holds a comma, a quote or a line
// break) and a JSON string (control characters and a lone half of a surrogate pair escaped as \uXXXX).

#include <QString>
#include <QStringView>

void appendCsvField(QStringView text, QString& out);
void appendJsonString(QStringView text, QString& out);
