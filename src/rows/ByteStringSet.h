#pragma once
// A set of byte strings for de-duplicating and counting rows: open addressing over the strings' numbers in
// the order they were added, the bytes kept in large blocks, so a million distinct rows cost their bytes plus
// about 26 bytes each.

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
    size_t size() const { return m_entries.size(); }
    // The text with this number.
    std::string_view at(size_t index) const { return {m_entries[index].bytes, m_entries[index].length}; }

private:
    struct Entry {
        const char* bytes = nullptr;
        uint32_t length = 0;
        uint32_t hash = 0; // the low bits of the text's hash, to skip most comparisons
    };
    static constexpr uint32_t kEmpty = 0;
    // The slot holding text, or the empty one to use.
    size_t find(std::string_view text, uint64_t hash) const;
    const char* store(std::string_view text);
    void grow();

    std::vector<uint32_t> m_slots; // an entry's number + 1, or kEmpty
    std::vector<Entry> m_entries;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    size_t m_freeLeft = 0;
};
