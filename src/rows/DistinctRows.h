#pragma once
// The rows given so far, by their exact text, for the command line: kept as bytes, so a row costs its
// UTF-8 and a few bytes more. Half of a surrogate pair keeps its own code, so that two different rows never
// count as one.

#include "rows/ByteStringSet.h"
#include "rows/RowPrinter.h"

#include <string>

class DistinctRows final : public SeenRows {
public:
    bool admit(QStringView row) override;

private:
    ByteStringSet m_rows;
    std::string m_encoded;
};
