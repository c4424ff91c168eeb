#include "rows/ByteStringSet.h"

#include <cstring>
#include <functional>
#include <stdexcept>

namespace {
// A text's place is its block's number and its offset in the block; a text longer than a quarter block gets
// a block of its own, at offset 0.
constexpr unsigned kOffsetBits = 20;
constexpr size_t kBlockSize = size_t(1) << kOffsetBits;
constexpr unsigned kPlaceBits = 40;
constexpr unsigned kTagBits = 64 - kPlaceBits;
constexpr size_t kMaxBlocks = size_t(1) << (kPlaceBits - kOffsetBits);
constexpr size_t kFirstSlots = 1 << 12;

uint64_t hashOf(std::string_view text)
{
    return std::hash<std::string_view>{}(text);
}

// The hash's top kTagBits bits: compared before the text, they tell most other texts apart at no cost.
uint64_t tagOf(uint64_t hash)
{
    static_assert(kTagBits == 24);
    return hash >> kPlaceBits;
}

size_t firstSlot(uint64_t hash, size_t mask)
{
    return (hash >> 32 ^ hash) & mask;
}

// The length in front of a text: seven bits a byte, the last byte without its high bit.
size_t lengthBytes(size_t length)
{
    size_t bytes = 1;
    for (; length >= 0x80; length >>= 7)
        ++bytes;
    return bytes;
}

char* putLength(char* at, size_t length)
{
    for (; length >= 0x80; length >>= 7)
        *at++ = static_cast<char>((length & 0x7F) | 0x80);
    *at++ = static_cast<char>(length);
    return at;
}
} // namespace

ByteStringSet::ByteStringSet()
    : m_slots(kFirstSlots, kEmpty)
{
}

std::string_view ByteStringSet::textAt(uint64_t entry) const
{
    const uint64_t place = entry & ((uint64_t(1) << kPlaceBits) - 1);
    const auto* at =
        reinterpret_cast<const unsigned char*>(m_blocks[place >> kOffsetBits].get()) + (place & (kBlockSize - 1));
    size_t length = 0;
    for (unsigned shift = 0;; shift += 7) {
        const unsigned char byte = *at++;
        length |= size_t(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
    }
    return {reinterpret_cast<const char*>(at), length};
}

size_t ByteStringSet::find(std::string_view text, uint64_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    const uint64_t tag = tagOf(hash);
    for (size_t i = firstSlot(hash, mask);; i = (i + 1) & mask) {
        if (m_slots[i] == kEmpty)
            return i;
        const uint64_t entry = entryAt(m_slots[i] - 1);
        if (entry >> kPlaceBits == tag && textAt(entry) == text)
            return i;
    }
}

bool ByteStringSet::contains(std::string_view text) const
{
    return m_slots[find(text, hashOf(text))] != kEmpty;
}

std::pair<size_t, bool> ByteStringSet::insertIndexed(std::string_view text)
{
    if (m_count >= UINT32_MAX - 1)
        throw std::length_error("too many distinct rows");
    const uint64_t hash = hashOf(text);
    size_t slot = find(text, hash);
    if (m_slots[slot] != kEmpty)
        return {m_slots[slot] - 1, false};
    // At most three quarters of the slots are taken.
    if ((m_count + 1) * 4 > m_slots.size() * 3) {
        grow();
        slot = find(text, hash);
    }
    const uint64_t place = store(text);
    const size_t index = m_count;
    if ((index & (kChunkSize - 1)) == 0)
        m_entries.push_back(std::make_unique_for_overwrite<uint64_t[]>(kChunkSize));
    m_entries.back()[index & (kChunkSize - 1)] = tagOf(hash) << kPlaceBits | place;
    ++m_count;
    m_slots[slot] = static_cast<uint32_t>(index + 1);
    return {index, true};
}

uint64_t ByteStringSet::store(std::string_view text)
{
    const size_t needed = lengthBytes(text.size()) + text.size();
    if (m_used > kBlockSize || needed > kBlockSize - m_used) {
        if (m_blocks.size() >= kMaxBlocks)
            throw std::length_error("too many distinct rows");
        if (needed > kBlockSize / 4) {
            // A long text gets a block of its own; short ones go on filling the current block.
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(needed));
            std::memcpy(putLength(m_blocks.back().get(), text.size()), text.data(), text.size());
            return uint64_t(m_blocks.size() - 1) << kOffsetBits;
        }
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        m_current = m_blocks.size() - 1;
        m_used = 0;
    }
    char* at = m_blocks[m_current].get() + m_used;
    std::memcpy(putLength(at, text.size()), text.data(), text.size());
    const uint64_t place = uint64_t(m_current) << kOffsetBits | m_used;
    m_used += needed;
    return place;
}

void ByteStringSet::grow()
{
    m_slots.assign(m_slots.size() * 2, kEmpty);
    const size_t mask = m_slots.size() - 1;
    for (size_t index = 0; index < m_count; ++index) {
        size_t i = firstSlot(hashOf(textAt(entryAt(index))), mask);
        while (m_slots[i] != kEmpty)
            i = (i + 1) & mask;
        m_slots[i] = static_cast<uint32_t>(index + 1);
    }
}
