#pragma once
// Runs query trials (see QueryTrial) on a thread of its own, so that the window never waits for one: each
// start() stops the trial that goes and queues the new one in its place, and only the newest trial's outcome
// comes back, as finished() on the thread the runner lives on. A runaway pattern keeps only the runner's
// thread busy, and only until the next keystroke stops it.

#include "queries/QueryTrial.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <QObject>
#include <thread>

class QueryTrialRunner final : public QObject {
    Q_OBJECT
public:
    explicit QueryTrialRunner(QObject* parent = nullptr);
    ~QueryTrialRunner() override;

    // Starts a trial in place of any that goes or waits; returns at once.
    void start(const QString& pattern, const TrialSubject& subject);
    // Stops the trial that goes and forgets any that waits; no outcome comes for them.
    void cancel();
    // True from start() until its outcome has been given (or it was cancelled).
    bool busy() const { return m_busy; }

signals:
    // The outcome of the newest trial.
    void finished(const TrialOutcome& outcome);

private:
    struct Request {
        quint64 number = 0;
        QString pattern;
        TrialSubject subject;
    };
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Request> m_waiting;
    std::shared_ptr<std::atomic<bool>> m_stopCurrent; // the flag of the trial that goes
    bool m_quit = false;
    quint64 m_started = 0; // the number of the newest trial (the owner's thread only)
    bool m_busy = false;
    std::thread m_thread;
};
