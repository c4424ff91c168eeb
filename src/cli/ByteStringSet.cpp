/*
 * Keeps a set of byte strings in an open-addressed table with linear probing. Each slot holds a
 * string's hash, its length and a pointer into arena blocks that own the bytes. insert looks the
 * text up with find, grows the table to keep it at most half full, then copies the bytes through
 * store. Because slots keep their hash, grow re-places them without reading bytes.
 */
#include "cli/ByteStringSet.h"

#include <cstring>
#include <functional>
#include <stdexcept>

namespace {
constexpr size_t kBlockSize = 1 << 20;
// find and grow mask the hash instead of taking a remainder, so the slot count must stay a power
// of two; 4096 doubled each time keeps it one.
constexpr size_t kFirstSlots = 1 << 12;

uint64_t hashOf(std::string_view text)
{
    return std::hash<std::string_view>{}(text);
}
} // namespace

ByteStringSet::ByteStringSet()
    : m_slots(kFirstSlots)
{
}

size_t ByteStringSet::find(std::string_view text, uint64_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    // The probe wraps at the end. It always stops, because insert keeps the table at most half
    // full, so an empty slot exists.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (!slot.bytes)
            return i;
        if (slot.hash == hash && slot.length == text.size() && std::memcmp(slot.bytes, text.data(), text.size()) == 0)
            return i;
    }
}

bool ByteStringSet::contains(std::string_view text) const
{
    return m_slots[find(text, hashOf(text))].bytes != nullptr;
}

bool ByteStringSet::insert(std::string_view text)
{
    // The length is stored in 32 bits.
    if (text.size() > UINT32_MAX)
        throw std::length_error("row too long");
    const uint64_t hash = hashOf(text);
    size_t index = find(text, hash);
    if (m_slots[index].bytes)
        return false;
    // With 4096 slots, the 2048th text still fits, while the next one ((2048+1)*2 > 4096) doubles
    // the table to 8192. The index found before growing no longer holds, so find runs again.
    if ((m_size + 1) * 2 > m_slots.size()) {
        grow();
        index = find(text, hash);
    }
    m_slots[index] = {hash, store(text), static_cast<uint32_t>(text.size())};
    ++m_size;
    return true;
}

const char* ByteStringSet::store(std::string_view text)
{
    // An empty text still needs a non-null address to mark its slot as taken.
    const size_t needed = text.empty() ? 1 : text.size();
    if (needed > m_freeLeft) {
        // A text over a quarter block (256 KiB) gets a block of exactly its size, and the shared
        // block keeps its free space. A shorter text that does not fit abandons the rest of the
        // current block for a fresh 1 MiB one.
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
    // After the swap, m_slots is the doubled empty table and old holds the entries to re-place by
    // their stored hashes.
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.bytes)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].bytes)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}
