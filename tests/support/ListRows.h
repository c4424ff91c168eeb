#pragma once
// The texts of a list's rows, first column only, in order: what most list assertions compare.

#include "lists/IndexedRowList.h"

#include <QStringList>

inline QStringList rowTexts(const IndexedRowList& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.text(row);
    return texts;
}
