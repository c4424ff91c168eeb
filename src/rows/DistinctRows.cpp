#include "rows/DistinctRows.h"

#include "text/Utf8Encoding.h"

bool DistinctRows::admit(QStringView row)
{
    m_encoded.clear();
    appendUtf8(row, m_encoded, true);
    return m_rows.insert(m_encoded);
}
