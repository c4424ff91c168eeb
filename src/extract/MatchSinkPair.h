#pragma once
// Two sinks fed with the same records: the window makes its list of matches and its table of files in one
// run. A file is full only when both are.

#include "extract/MatchSink.h"

class MatchSinkPair final : public MatchSink {
public:
    MatchSinkPair(MatchSink& first, MatchSink& second)
        : m_first(first)
        , m_second(second)
    {
    }
    void beginFile(const QString& path) override
    {
        m_first.beginFile(path);
        m_second.beginFile(path);
    }
    bool match(const MatchRecord& match) override
    {
        const bool first = m_first.match(match);
        return m_second.match(match) || first;
    }
    void endFile() override
    {
        m_first.endFile();
        m_second.endFile();
    }
    bool fileFull() const override { return m_first.fileFull() && m_second.fileFull(); }
    void beginBatch() override
    {
        m_first.beginBatch();
        m_second.beginBatch();
    }
    void endBatch() override
    {
        m_first.endBatch();
        m_second.endBatch();
    }

private:
    MatchSink& m_first;
    MatchSink& m_second;
};
