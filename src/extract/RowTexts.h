#pragma once
// The texts of a searched piece's rows, one after another. A run appends to it millions of times, so a text
// is copied into room that only grows and is never filled first; a view of a row's text is a pointer into it.

#include <algorithm>
#include <cstring>
#include <memory>
#include <QStringView>

class RowTexts {
public:
    qsizetype size() const { return m_size; }
    qsizetype capacity() const { return m_capacity; }
    void clear() { m_size = 0; }

    void append(QStringView text)
    {
        if (m_size + text.size() > m_capacity)
            grow(m_size + text.size());
        if (!text.isEmpty())
            std::memcpy(m_units.get() + m_size, text.utf16(), static_cast<size_t>(text.size()) * sizeof(char16_t));
        m_size += text.size();
    }

    QStringView view(qsizetype start, qsizetype length) const { return {m_units.get() + start, length}; }

private:
    void grow(qsizetype needed)
    {
        const qsizetype capacity = std::max<qsizetype>({needed, 2 * m_capacity, 4096});
        auto grown = std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(capacity));
        if (m_size > 0)
            std::memcpy(grown.get(), m_units.get(), static_cast<size_t>(m_size) * sizeof(char16_t));
        m_units = std::move(grown);
        m_capacity = capacity;
    }

    std::unique_ptr<char16_t[]> m_units;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};
