/*
 * Every failure goes through StderrFailures, which counts it, runs the beforeWrite hook and writes
 * one line to standard error. StderrErrorReport and StderrSearchFailures are adapters that turn
 * the common error report and search failures into calls to it.
 */
#include "cli/StderrReports.h"

#include "cli/OutOfMemory.h"
#include "extract/CompiledQueries.h"

#include <cstdio>

StderrFailures::StderrFailures(std::function<void()> beforeWrite)
    : m_beforeWrite(std::move(beforeWrite))
{
}

void StderrFailures::fail(const QString& text)
{
    // The count goes up before anything else, even for an out-of-memory text, which never returns.
    ++m_count;
    if (m_beforeWrite)
        m_beforeWrite();
    // Telling it would take memory, and every later file would fail the same way.
    if (text == outOfMemoryText())
        endOutOfMemory();
    QString line = text;
    // "\r\n" is replaced first so that it becomes one space, not two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = QStringLiteral("quarrow: ").toUtf8() + line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

StderrErrorReport::StderrErrorReport(StderrFailures& failures)
    : m_failures(failures)
{
}

// Location and line are ignored; only the description is written.
void StderrErrorReport::report(const QString& description, const QString&, int)
{
    m_failures.fail(description);
}

StderrSearchFailures::StderrSearchFailures(StderrFailures& failures)
    : m_failures(failures)
{
}

// Only a query that gave up gets the file and the query added.
void StderrSearchFailures::failed(const SearchFailure& failure)
{
    // The reader's own descriptions name the file already.
    if (failure.description == outOfMemoryText())
        m_failures.fail(failure.description);
    else if (failure.step == SearchStep::QueryGaveUp)
        m_failures.fail(failure.file + QStringLiteral(": ") + failure.description + QStringLiteral("; query: ") +
                        shownQuery(failure.query));
    else
        m_failures.fail(failure.description);
}
