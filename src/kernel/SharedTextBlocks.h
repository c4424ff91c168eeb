#pragma once
// Short texts kept side by side in shared blocks of memory: a list of a million rows would otherwise make a
// million small allocations, and hold a string (24 bytes) per row besides the text. A stored text is known
// by a small slot; text() gives it as an ordinary QString holding a reference to its block, so the copy
// lives as long as it needs and changes to it never reach the stored text or another copy (the store keeps
// a reference to each block, so a copy is shared and is copied before a change; once the store is gone, a
// copy left alone on its block may change in place, harmlessly). Stored text is never written again.

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <utility>
#include <vector>

class SharedTextBlocks {
public:
    struct Slot {
        quint32 block = 0;
        quint32 offset = 0;
        quint32 length = 0;
    };

    SharedTextBlocks() = default;
    SharedTextBlocks(const SharedTextBlocks&) = delete;
    SharedTextBlocks& operator=(const SharedTextBlocks&) = delete;
    // The moved-from store is left empty.
    SharedTextBlocks(SharedTextBlocks&& other) noexcept { swap(other); }
    SharedTextBlocks& operator=(SharedTextBlocks&& other) noexcept
    {
        SharedTextBlocks taken(std::move(other));
        swap(taken);
        return *this;
    }
    void swap(SharedTextBlocks& other) noexcept
    {
        std::swap(m_blocks, other.m_blocks);
        std::swap(m_open, other.m_open);
        std::swap(m_used, other.m_used);
        std::swap(m_storedChars, other.m_storedChars);
        std::swap(m_hasOpen, other.m_hasOpen);
    }

    // Copies the text in; a long one gets a block of its own.
    Slot store(QStringView text);
    QString text(Slot slot) const;
    // Valid while the store holds the slot's block.
    QStringView view(Slot slot) const
    {
        return {m_blocks[slot.block].data() + slot.offset, static_cast<qsizetype>(slot.length)};
    }
    // The characters taken so far, each text's closing NUL included.
    qsizetype storedChars() const { return m_storedChars; }
    // Drops the store's references to its blocks; copies handed out stay valid.
    void clear();

private:
    std::vector<QString::DataPointer> m_blocks;
    quint32 m_open = 0;   // the block short texts go to
    qsizetype m_used = 0; // characters used in it; none while there is no open block
    qsizetype m_storedChars = 0;
    bool m_hasOpen = false;
};
