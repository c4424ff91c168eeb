// The application's yield processes pending events, but not more often than its interval.

#include "kernel/ThrottledYield.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

class TestThrottledYield : public QObject {
    Q_OBJECT
private slots:
    void processesOnFirstCallThenWaitsForTheInterval()
    {
        // With an interval of an hour, only the first call in this test can be outside the
        // interval.
        ThrottledYield yield(60 * 60 * 1000);
        int delivered = 0;
        QMetaObject::invokeMethod(
            this, [&] { ++delivered; }, Qt::QueuedConnection);
        // The first call processes events at once, so the queued lambda runs.
        yield();
        QCOMPARE(delivered, 1);
        QMetaObject::invokeMethod(
            this, [&] { ++delivered; }, Qt::QueuedConnection);
        for (int i = 0; i < 1000; ++i)
            yield();
        QCOMPARE(delivered, 1); // within the interval nothing runs
        // The queued call was only held back, not dropped; a plain processEvents still delivers
        // it.
        QCoreApplication::processEvents();
        QCOMPARE(delivered, 2);
    }

    void zeroIntervalProcessesEveryTime()
    {
        // An interval of zero means each call processes the pending events.
        ThrottledYield yield(0);
        int delivered = 0;
        for (int i = 0; i < 3; ++i) {
            QMetaObject::invokeMethod(
                this, [&] { ++delivered; }, Qt::QueuedConnection);
            yield();
        }
        QCOMPARE(delivered, 3);
    }
};

QTEST_GUILESS_MAIN(TestThrottledYield)
#include "tst_ThrottledYield.moc"
