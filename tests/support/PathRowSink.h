#pragma once
// A sink that keeps each match as "path text", in the order the run gives them.

#include "extract/MatchSink.h"

#include <QStringList>

class PathRowSink final : public MatchSink {
public:
    bool match(const MatchRecord& match) override
    {
        rows << match.path.toString() + u' ' + match.text.toString();
        return true;
    }
    QStringList rows;
};
