#include "rows/ByteStringSet.h"

#include <cstring>
#include <functional>
#include <stdexcept>

namespace {
constexpr size_t kBlockSize = 1 << 20;
constexpr size_t kFirstSlots = 1 << 12;

uint64_t hashOf(std::string_view text)
{
    return std::hash<std::string_view>{}(text);
}
} // namespace

ByteStringSet::ByteStringSet()
    : m_slots(kFirstSlots, kEmpty)
{
}

size_t ByteStringSet::find(std::string_view text, uint64_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    const auto shortHash = static_cast<uint32_t>(hash);
    for (size_t i = (hash >> 32 ^ hash) & mask;; i = (i + 1) & mask) {
        if (m_slots[i] == kEmpty)
            return i;
        const Entry& entry = m_entries[m_slots[i] - 1];
        if (entry.hash == shortHash && entry.length == text.size() &&
            std::memcmp(entry.bytes, text.data(), text.size()) == 0)
            return i;
    }
}

bool ByteStringSet::contains(std::string_view text) const
{
    return m_slots[find(text, hashOf(text))] != kEmpty;
}

std::pair<size_t, bool> ByteStringSet::insertIndexed(std::string_view text)
{
    if (text.size() > UINT32_MAX || m_entries.size() >= UINT32_MAX - 1)
        throw std::length_error("row too long");
    const uint64_t hash = hashOf(text);
    size_t slot = find(text, hash);
    if (m_slots[slot] != kEmpty)
        return {m_slots[slot] - 1, false};
    // At most three quarters of the slots are taken.
    if ((m_entries.size() + 1) * 4 > m_slots.size() * 3) {
        grow();
        slot = find(text, hash);
    }
    const size_t index = m_entries.size();
    m_entries.push_back({store(text), static_cast<uint32_t>(text.size()), static_cast<uint32_t>(hash)});
    m_slots[slot] = static_cast<uint32_t>(index + 1);
    return {index, true};
}

const char* ByteStringSet::store(std::string_view text)
{
    // An empty text still gets an address, like any other.
    const size_t needed = text.empty() ? 1 : text.size();
    if (needed > m_freeLeft) {
        const size_t size = needed > kBlockSize / 4 ? needed : kBlockSize;
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        if (size == kBlockSize) {
            m_free = m_blocks.back().get();
            m_freeLeft = size;
        } else {
            std::memcpy(m_blocks.back().get(), text.data(), text.size());
            return m_blocks.back().get(); // a long text gets a block of its own
        }
    }
    char* at = m_free;
    std::memcpy(at, text.data(), text.size());
    m_free += needed;
    m_freeLeft -= needed;
    return at;
}

void ByteStringSet::grow()
{
    m_slots.assign(m_slots.size() * 2, kEmpty);
    const size_t mask = m_slots.size() - 1;
    for (size_t index = 0; index < m_entries.size(); ++index) {
        const Entry& entry = m_entries[index];
        const uint64_t hash = hashOf({entry.bytes, entry.length});
        size_t i = (hash >> 32 ^ hash) & mask;
        while (m_slots[i] != kEmpty)
            i = (i + 1) & mask;
        m_slots[i] = static_cast<uint32_t>(index + 1);
    }
}
