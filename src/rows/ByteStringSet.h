#pragma once
// A set of byte strings for de-duplicating and counting rows: open addressing over the strings' numbers in
// the order they were added. Each string is kept once in large blocks behind its length; a number finds it
// through an entry of eight bytes (where it starts, and part of its hash to skip most comparisons), the
// entries kept in fixed chunks that are never copied as they grow. So ten million distinct rows cost their
// bytes plus about 16 bytes each (entry, length, slots at most three quarters full).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class ByteStringSet {
public:
    ByteStringSet();
    // Adds text; false when it was there already.
    bool insert(std::string_view text) { return insertIndexed(text).second; }
    // Adds text and gives its number (the order it was first added, from 0) and whether it is new.
    std::pair<size_t, bool> insertIndexed(std::string_view text);
    bool contains(std::string_view text) const;
    size_t size() const { return m_count; }
    // The text with this number.
    std::string_view at(size_t index) const { return textAt(entryAt(index)); }

private:
    static constexpr uint32_t kEmpty = 0;
    uint64_t entryAt(size_t index) const { return m_entries[index >> kChunkBits][index & (kChunkSize - 1)]; }
    std::string_view textAt(uint64_t entry) const;
    // The slot holding text, or the empty one to use.
    size_t find(std::string_view text, uint64_t hash) const;
    // Keeps text and gives where it starts.
    uint64_t store(std::string_view text);
    void grow();

    static constexpr unsigned kChunkBits = 16;
    static constexpr size_t kChunkSize = size_t(1) << kChunkBits;

    std::vector<uint32_t> m_slots; // an entry's number + 1, or kEmpty
    std::vector<std::unique_ptr<uint64_t[]>> m_entries;
    size_t m_count = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_current = 0;     // the block short texts go to
    size_t m_used = SIZE_MAX; // its bytes taken; none yet: no room
};
