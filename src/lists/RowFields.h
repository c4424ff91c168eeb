#pragma once
// What a list shows in its field columns: facts kept apart from the list, one record per row's tag (where a
// result came from: its file, line, column, query, groups). The list keeps only the tag with each row.

#include <QString>
#include <QtGlobal>

class RowFields {
public:
    RowFields() = default;
    RowFields(const RowFields&) = delete;
    RowFields& operator=(const RowFields&) = delete;
    virtual ~RowFields() = default;

    // The field of the record with this tag; empty for tag 0 or a field not recorded.
    virtual QString field(quint32 tag, int field) const = 0;
    // True when the field holds whole numbers, which sort by value.
    virtual bool numeric(int field) const = 0;
    // The list was cleared: every record goes.
    virtual void clear() = 0;
};
