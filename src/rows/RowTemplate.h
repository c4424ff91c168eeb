#pragma once
// The template of --replace: literal text with $0 (the whole match), $1, $2... (capture groups by number),
// ${name} or ${2} (by name or number) and $$ (a dollar sign). A group that is unset or that the query does
// not have gives nothing.

#include "extract/MatchSink.h"

#include <optional>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>
#include <vector>

class RowTemplate {
public:
    // The template, or an error that says what is wrong and where.
    static std::optional<RowTemplate> parse(const QString& text, QString& error);

    // The group numbers of each ${name} for one query, from its group names (index = group number).
    std::vector<int> resolveNames(const QStringList& groupNames) const;
    // Appends the expansion to out; names as resolveNames gave them for the query.
    void expand(QStringView match, GroupTexts groups, const std::vector<int>& names, QString& out) const;

private:
    struct Part {
        QString literal; // when number and name are both unset
        int number = -1; // a group by number (0: the whole match)
        int name = -1;   // a group by name: the index in m_names
    };
    std::vector<Part> m_parts;
    QStringList m_names;
};
