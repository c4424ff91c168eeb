#include "rows/DistinctRows.h"

#include "text/Utf8Encoding.h"

#include <algorithm>

bool DistinctRows::admit(QStringView row)
{
    // The scratch only grows: a row is written into its room without first filling it.
    const auto bound = static_cast<size_t>(utf8Bound(row));
    if (m_encoded.size() < bound)
        m_encoded.resize(std::max(bound, 2 * m_encoded.size()));
    const char* end = writeUtf8(row, m_encoded.data(), true);
    return m_rows.insert(std::string_view(m_encoded.data(), static_cast<size_t>(end - m_encoded.data())));
}
