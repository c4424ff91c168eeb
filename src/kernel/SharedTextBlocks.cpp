#include "kernel/SharedTextBlocks.h"

#include <algorithm>

namespace {
// Small enough that a few rows kept from a long list hold little memory, large enough that allocations are
// rare: about 8 KiB a block.
constexpr qsizetype kBlockChars = 4080;
constexpr qsizetype kLongestShared = 256;
} // namespace

QString SharedTextBlocks::copy(QStringView text)
{
    const qsizetype length = text.size();
    if (length > kLongestShared)
        return text.toString();
    // Each copy ends with a NUL, as every QString's text does.
    if (!m_block.d_ptr() || m_used + length + 1 > kBlockChars) {
        auto [header, data] = QTypedArrayData<char16_t>::allocate(kBlockChars);
        Q_CHECK_PTR(header);
        m_block = QString::DataPointer(header, data, 0);
        m_used = 0;
    }
    char16_t* at = m_block.data() + m_used;
    std::copy_n(text.utf16(), length, at);
    at[length] = u'\0';
    m_used += length + 1;
    m_block.d_ptr()->ref();
    return QString(QString::DataPointer(m_block.d_ptr(), at, length));
}
