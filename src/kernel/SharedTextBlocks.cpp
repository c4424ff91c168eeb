#include "kernel/SharedTextBlocks.h"

#include <algorithm>
#include <limits>

namespace {
// Small enough that a few rows kept from a long list hold little memory, large enough that allocations are
// rare: about 8 KiB a block.
constexpr qsizetype kBlockChars = 4080;
constexpr qsizetype kLongestShared = 256;

QString::DataPointer newBlock(qsizetype chars)
{
    auto [header, data] = QTypedArrayData<char16_t>::allocate(chars);
    Q_CHECK_PTR(header);
    return QString::DataPointer(header, data, 0);
}
} // namespace

SharedTextBlocks::Slot SharedTextBlocks::store(QStringView text)
{
    const qsizetype length = text.size();
    if (length >= std::numeric_limits<quint32>::max())
        qBadAlloc();
    Slot slot;
    // Each text ends with a NUL, as every QString's text does.
    if (length > kLongestShared) {
        m_blocks.push_back(newBlock(length + 1));
        slot.block = static_cast<quint32>(m_blocks.size() - 1);
    } else {
        if (!m_hasOpen || m_used + length + 1 > kBlockChars) {
            m_blocks.push_back(newBlock(kBlockChars));
            m_open = static_cast<quint32>(m_blocks.size() - 1);
            m_used = 0;
            m_hasOpen = true;
        }
        slot.block = m_open;
        slot.offset = static_cast<quint32>(m_used);
        m_used += length + 1;
    }
    slot.length = static_cast<quint32>(length);
    char16_t* at = m_blocks[slot.block].data() + slot.offset;
    std::copy_n(text.utf16(), length, at);
    at[length] = u'\0';
    m_storedChars += length + 1;
    return slot;
}

QString SharedTextBlocks::text(Slot slot) const
{
    // The block's reference count changes, not what the store holds.
    QString::DataPointer& block = const_cast<QString::DataPointer&>(m_blocks[slot.block]);
    block.d_ptr()->ref();
    return QString(QString::DataPointer(block.d_ptr(), block.data() + slot.offset, slot.length));
}

void SharedTextBlocks::clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_open = 0;
    m_used = 0;
    m_storedChars = 0;
    m_hasOpen = false;
}
