/*
 * One worker thread waits on the condition variable for a waiting request, takes it and gives it a
 * fresh stop flag before running it. start() and cancel() raise the current flag and replace or
 * drop the waiting request under the mutex. Each request carries the value of m_started it was
 * started with, and its outcome is emitted on the owner's thread only while that number is still
 * the newest.
 */
#include "queries/QueryTrialRunner.h"

#include <QMetaObject>

QueryTrialRunner::QueryTrialRunner(QObject* parent)
    : QObject(parent)
    , m_thread([this] { work(); })
{
}

QueryTrialRunner::~QueryTrialRunner()
{
    {
        // Quitting, dropping the waiting request and raising the running trial's flag let the
        // worker leave its wait or end its trial soon, so join does not hang.
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_waiting.reset();
        if (m_stopCurrent)
            *m_stopCurrent = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void QueryTrialRunner::start(const QString& pattern, const TrialSubject& subject)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopCurrent)
            *m_stopCurrent = true;
        m_waiting = Request{++m_started, pattern, subject};
    }
    m_busy = true;
    m_wake.notify_one();
}

void QueryTrialRunner::cancel()
{
    std::lock_guard lock(m_mutex);
    ++m_started; // an outcome on its way is not given
    if (m_stopCurrent)
        *m_stopCurrent = true;
    m_waiting.reset();
    m_busy = false;
}

void QueryTrialRunner::work()
{
    for (;;) {
        Request request;
        std::shared_ptr<std::atomic<bool>> stop;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_waiting.has_value(); });
            if (m_quit)
                return;
            request = std::move(*m_waiting);
            m_waiting.reset();
            stop = m_stopCurrent = std::make_shared<std::atomic<bool>>(false);
        }
        auto outcome = std::make_shared<TrialOutcome>(runQueryTrial(request.pattern, request.subject, stop.get()));
        // A stopped trial gives no outcome, and the loop goes back to waiting.
        if (outcome->stopped)
            continue;
        // Handed to the owner's thread; dropped there when a newer trial was started meanwhile, and with the
        // runner when it goes first.
        QMetaObject::invokeMethod(
            this,
            [this, number = request.number, outcome] {
                // Compared on the owner's thread: trial 3 finishing after start() has made
                // m_started 4 is dropped, and cancel() raises the number so that no outcome in
                // flight matches.
                if (number != m_started)
                    return;
                m_busy = false;
                emit finished(*outcome);
            },
            Qt::QueuedConnection);
    }
}
