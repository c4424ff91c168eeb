#pragma once
// A set of byte strings for de-duplicating output rows: open addressing over hashes, the bytes kept in
// large blocks, so a million distinct rows cost their bytes plus about 20 bytes each.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class ByteStringSet {
public:
    ByteStringSet();
    // Adds text; false when it was there already.
    bool insert(std::string_view text);
    bool contains(std::string_view text) const;
    size_t size() const { return m_size; }

private:
    struct Slot {
        uint64_t hash = 0;
        const char* bytes = nullptr; // null: empty slot
        uint32_t length = 0;
    };
    size_t find(std::string_view text, uint64_t hash) const; // the slot holding text, or the empty one to use
    const char* store(std::string_view text);
    void grow();

    std::vector<Slot> m_slots;
    size_t m_size = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    size_t m_freeLeft = 0;
};
