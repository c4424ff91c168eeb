#pragma once
// The application's yield: processes pending events, but at most once every few milliseconds, so a loop
// over a million cells stays live without paying for a million idle event-loop calls.

#include <QElapsedTimer>

class ThrottledYield {
public:
    explicit ThrottledYield(int intervalMs = 8);
    void operator()();

private:
    QElapsedTimer m_sinceLast;
    int m_intervalMs;
};
