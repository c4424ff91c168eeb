#pragma once
// The texts of a list's rows, first column only, in order: what most list assertions compare.

#include "lists/ReportList.h"

#include <QStringList>

inline QStringList rowTexts(const ReportList& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.text(row);
    return texts;
}
