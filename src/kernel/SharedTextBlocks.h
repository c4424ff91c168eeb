#pragma once
// Copies of short texts that share blocks of memory: a run that keeps a million rows would otherwise make a
// million small allocations, which cost more than the search that found them. Each copy is an ordinary
// QString holding a reference to its block, so it lives as long as any copy needs it and changes to one copy
// never reach another (a shared block is copied before a change; a block no other copy refers to any more
// is changed in place, harmlessly). A block lives while any copy from it does.

#include <QString>
#include <QStringView>

class SharedTextBlocks {
public:
    SharedTextBlocks() = default;
    SharedTextBlocks(const SharedTextBlocks&) = delete;
    SharedTextBlocks& operator=(const SharedTextBlocks&) = delete;

    // The text as a QString; a long one gets its own allocation.
    QString copy(QStringView text);

private:
    QString::DataPointer m_block;
    qsizetype m_used = 0;
};
