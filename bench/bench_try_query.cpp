// How the "Try Query" window keeps up with typing over a file: each pattern is typed key by key into the real
// window (offscreen), and for every keystroke the time from the key to the window's repaint with that pattern's
// outcome (its count, its highlights in the text view) is taken; and while a runaway pattern searches, the time from a
// key to its echo in the pattern field (the window must never wait for a search).
//
// usage: bench_try_query FILE [--runs N] [--keys] [--pattern P]... [--runaway P]...
// --keys prints every keystroke's latency with the pattern typed so far and its match count.
// Prints, per pattern and run, the median, 90th percentile and largest latency in milliseconds, and the
// median of the run medians.

#include "lists/IndexedRowList.h"
#include "queries/QueryTrial.h"
#include "queries/widgets/TryQueryWindow.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {
// Records when a widget was last painted.
class PaintClock final : public QObject {
public:
    PaintClock(QWidget& widget, const QElapsedTimer& clock)
        : m_clock(clock)
    {
        widget.installEventFilter(this);
    }
    qint64 lastPaintNs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            lastPaintNs = m_clock.nsecsElapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& m_clock;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at =
        std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
    return values[at];
}

template <typename Condition> bool waitFor(Condition condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    int runs = 5;
    bool eachKey = false;
    QStringList patterns;
    QStringList runaways;
    QString file;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QStringLiteral("--runs") && hasValue)
            runs = arguments[++i].toInt();
        else if (argument == QStringLiteral("--keys"))
            eachKey = true;
        else if (argument == QStringLiteral("--pattern") && hasValue)
            patterns << arguments[++i];
        else if (argument == QStringLiteral("--runaway") && hasValue)
            runaways << arguments[++i];
        else
            file = argument;
    }
    if (file.isEmpty()) {
        std::fprintf(stderr, "usage: bench_try_query FILE [--runs N] [--pattern P]... [--runaway P]...\n");
        return 2;
    }
    if (patterns.isEmpty())
        patterns << QStringLiteral("\\b[a-z]{8,}\\b") << QStringLiteral("[A-Za-z.]+@[a-z.]+\\.[a-z]{2,}");
    if (runaways.isEmpty())
        runaways << QStringLiteral("(\\w+\\s?)+$") << QStringLiteral("[^#]*[#%]");

    IndexedRowList files;
    IndexedRowList queries;
    files.append(file);
    files.setSelectedRow(0);
    TryQueryWindow window(files, queries, [] {});
    window.open(QString());
    auto* pattern = window.findChild<QLineEdit*>(QStringLiteral("TryPattern"));
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("TryText"));
    QElapsedTimer clock;
    clock.start();
    PaintClock textPainted(*text->viewport(), clock);
    PaintClock patternPainted(*pattern, clock);
    // The status line changes with every outcome (count and time); the text view repaints in the same pass
    // of the window when its highlights changed.
    PaintClock statusPainted(*window.findChild<QLabel*>(QStringLiteral("TryStatus")), clock);
    qint64 shownAtNs = -1;
    QObject::connect(&window, &TryQueryWindow::outcomeShown, [&] { shownAtNs = clock.nsecsElapsed(); });
    if (!waitFor([&] { return !window.searching() && !text->toPlainText().isEmpty(); }, 60000)) {
        std::fprintf(stderr, "the file's text did not come\n");
        return 1;
    }
    std::printf("file: %s (%lld characters shown)\n", qPrintable(file),
                static_cast<long long>(text->document()->characterCount() - 1));

    const auto clearPattern = [&] {
        pattern->clear();
        waitFor([&] { return !window.searching(); }, 60000);
    };

    // Key to repaint of the text view with the matches of the pattern as it now stands.
    for (const QString& typed : patterns) {
        std::vector<double> medians;
        for (int run = 0; run < runs; ++run) {
            clearPattern();
            std::vector<double> latencies;
            for (const QChar c : typed) {
                const qint64 pressed = clock.nsecsElapsed();
                shownAtNs = -1;
                QTest::keyClicks(pattern, QString(c));
                const QString now = pattern->text();
                const bool done = waitFor(
                    [&] { return shownAtNs >= 0 && window.outcome().pattern == now && !window.searching(); }, 60000);
                if (!done) {
                    std::fprintf(stderr, "no outcome after typing %s\n", qPrintable(now));
                    return 1;
                }
                // An outcome that changes nothing on screen (the same rejection again) paints nothing: then the
                // outcome's arrival is the time.
                waitFor([&] { return statusPainted.lastPaintNs >= shownAtNs || textPainted.lastPaintNs >= shownAtNs; },
                        100);
                const qint64 painted = std::max({shownAtNs, statusPainted.lastPaintNs, textPainted.lastPaintNs});
                latencies.push_back(static_cast<double>(painted - pressed) / 1e6);
                if (eachKey)
                    std::printf("  %-32s %7.1f ms  %s, searched in %s\n", qPrintable(now), latencies.back(),
                                qPrintable(matchCountText(window.outcome().matchCount)),
                                qPrintable(trialTimeText(window.outcome().elapsedNs)));
            }
            medians.push_back(percentile(latencies, 0.5));
            std::printf("pattern %s run %d: keys %zu, median %.1f ms, p90 %.1f ms, max %.1f ms, %s\n",
                        qPrintable(typed), run + 1, latencies.size(), percentile(latencies, 0.5),
                        percentile(latencies, 0.9), *std::max_element(latencies.begin(), latencies.end()),
                        qPrintable(matchCountText(window.outcome().matchCount)));
        }
        std::printf("pattern %s: median of %d run medians %.1f ms\n", qPrintable(typed), runs,
                    percentile(medians, 0.5));
    }

    // While a runaway search goes, each key still shows in the pattern field at once.
    for (const QString& typed : runaways) {
        std::vector<double> medians;
        for (int run = 0; run < runs; ++run) {
            clearPattern();
            std::vector<double> echoes;
            for (const QChar c : typed + QStringLiteral("  x")) {
                if (pattern->text() == typed) // the runaway itself: let it search a while first
                    QTest::qWait(200);
                const qint64 pressed = clock.nsecsElapsed();
                QTest::keyClicks(pattern, QString(c));
                if (!waitFor([&] { return patternPainted.lastPaintNs >= pressed; }, 60000)) {
                    std::fprintf(stderr, "no echo after typing %s\n", qPrintable(pattern->text()));
                    return 1;
                }
                echoes.push_back(static_cast<double>(patternPainted.lastPaintNs - pressed) / 1e6);
            }
            // The runaway pattern itself, searched alone: how it ends.
            clearPattern();
            QTest::keyClicks(pattern, typed);
            const bool ended = waitFor([&] { return !window.searching(); }, 3000);
            medians.push_back(percentile(echoes, 0.5));
            std::printf("runaway %s run %d: echo median %.1f ms, max %.1f ms; alone: %s\n", qPrintable(typed), run + 1,
                        percentile(echoes, 0.5), *std::max_element(echoes.begin(), echoes.end()),
                        ended ? qPrintable(window.outcome().failure.isEmpty()
                                               ? matchCountText(window.outcome().matchCount)
                                               : window.outcome().failure)
                              : "still searching after 3 s (the next key stops it)");
        }
        std::printf("runaway %s: median of %d run echo medians %.1f ms\n", qPrintable(typed), runs,
                    percentile(medians, 0.5));
    }
    return 0;
}
