#pragma once
// The application's yield: processes pending events, but at most once every few milliseconds, so a loop
// over a million cells stays live without paying for a million idle event-loop calls.

#include <QtGlobal>

class ThrottledYield {
public:
    explicit ThrottledYield(int intervalMs = 8);
    void operator()();

private:
    qint64 m_lastMs = -1; // coarse clock when events were last processed; -1 before the first call
    int m_intervalMs;
};
