/*
 * Runs one search for a window button. It first checks that both lists hold rows, then reads each
 * file row's file in chunks, runs every query on each chunk and appends each match as a result
 * row. Every action is a numbered step that reports its own failure and lets the run go on; a
 * false step result makes the code skip what depended on it. Files are either matched on the
 * calling thread with one QueryMatcher or taken ready from a MatchLookAhead started with every
 * path and trimmed query. finish releases both and restores the pointer and the heading.
 */
#include "extract/ExtractionRun.h"

#include "extract/FileChunks.h"
#include "extract/MatchLookAhead.h"
#include "extract/ResultSink.h"
#include "kernel/ErrorReport.h"
#include "kernel/MousePointer.h"
#include "kernel/PlatformError.h"
#include "kernel/Steps.h"
#include "lists/ReportList.h"
#include "platform/Dialogs.h"

#include <QScopeGuard>

// The run's numbered steps, as the error report names them.
//   100  is the file list empty?           102  "No files added."
//   104  hourglass                         106  the query count Q
//   108  default pointer                   110  "Add 'Regex Queries' first."
//   112  create the engine (or look-ahead)  114  the file count F
//   116  read the path of file row i       118  heading "Results - Looking at: " + path
//   120  hourglass again                   122  open the file
//   124  read its next chunk               126  let the window process its messages
//   128  results list updates off          130  read query row k, spaces trimmed
//   132  execute the query on the chunk    134  append the rows of its matches
//   136  results list updates on           138  release the engine
//   140  default pointer                   142  heading "Results"
namespace {
const QString kLocation = QStringLiteral("Form1.PushButton8_Click");

// Rows can be removed while the run yields. The throw turns that into a reported step failure with
// a 1-based row; for example, index 4 of a four-row list gives "Row 5 of the file list…".
QString rowText(const ReportList& list, int row, const char16_t* listName)
{
    if (row >= list.count())
        throw PlatformError(QStringLiteral("Row %1 of the %2 was removed during the run")
                                .arg(row + 1)
                                .arg(QString::fromUtf16(listName)));
    return list.text(row);
}

// An empty option counts as off.
bool isSet(const std::function<bool()>& option)
{
    return option && option();
}
} // namespace

// Only U+0020 is removed, so tabs stay part of the query.
QString trimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    if (first == 0 && last == text.size())
        return text;
    return text.sliced(first, last - first);
}

ExtractionRun::ExtractionRun(ReportList& files, ReportList& queries, ResultSink& results, ExtractionOptions options,
                             Dialogs& dialogs, ErrorReport& errors, PointerHost& pointer, YieldFunction yield,
                             RegexEngineFactory engineFactory)
    : m_files(files)
    , m_queries(queries)
    , m_results(results)
    , m_options(std::move(options))
    , m_dialogs(dialogs)
    , m_errors(errors)
    , m_pointer(pointer)
    , m_yield(std::move(yield))
    , m_engineFactory(std::move(engineFactory))
{
}

ExtractionRun::~ExtractionRun() = default;

void ExtractionRun::PushButton8_Click()
{
    // A second call while a run is going, such as one made from events processed during a yield,
    // returns at once.
    if (m_running)
        return;
    m_running = true;
    // Every way out leaves the flag false, even an exception no step caught.
    const auto clearFlag = qScopeGuard([this] { m_running = false; });
    Steps step(m_errors, locationText(kLocation));

    bool noFiles = false;
    // If counting fails, noFiles stays false and the run goes on.
    step(100, [&] { noFiles = m_files.count() == 0; });
    if (noFiles) {
        step(102, [&] { m_dialogs.tell(QStringLiteral("No files added.")); });
        return;
    }
    step(104, [&] { m_pointer.setMousePointer(MousePointer::Hourglass); });
    int queryCount = 0;
    step(106, [&] { queryCount = m_queries.count(); });
    // A failed count leaves zero, so that case also ends with the message.
    if (queryCount == 0) {
        step(108, [&] { m_pointer.setMousePointer(MousePointer::Default); });
        step(110, [&] { m_dialogs.tell(QStringLiteral("Add 'Regex Queries' first.")); });
        finish();
        return;
    }
    // The look-ahead takes its paths and queries as they stand now; without it, one matcher serves
    // every file.
    step(112, [&] {
        if (m_lookAheadThreads > 0)
            startLookAhead(m_files.count(), queryCount);
        else
            m_matcher = std::make_unique<QueryMatcher>(m_engineFactory());
    });
    int fileCount = 0;
    // Taken once: rows added later are not searched, and rows removed later fail at the path step.
    step(114, [&] { fileCount = m_files.count(); });
    for (int fileRow = 0; fileRow < fileCount; ++fileRow)
        runFile(fileRow, queryCount);
    finish();
}

void ExtractionRun::runFile(int fileRow, int queryCount)
{
    Steps step(m_errors, locationText(kLocation));
    QString path;
    if (!step(116, [&] { path = rowText(m_files, fileRow, u"file list"); }))
        return;
    step(118, [&] { m_results.setHeading(QStringLiteral("Results - Looking at: ") + path); });
    step(120, [&] { m_pointer.setMousePointer(MousePointer::Hourglass); });
    if (m_lookAhead)
        takeLookAhead(fileRow, path, queryCount);
    else
        readAndMatch(path, queryCount);
}

void ExtractionRun::readAndMatch(const QString& path, int queryCount)
{
    Steps step(m_errors, locationText(kLocation));
    // The reader reports its own failures (a missing, unreadable or special file) and then gives no chunks.
    std::unique_ptr<FileChunks> reader;
    // A reader that cannot be made skips only this file.
    if (!step(122, [&] { reader = std::make_unique<FileChunks>(path, m_errors); }))
        return;
    QString chunk;
    for (;;) {
        bool more = false;
        // Ends on a failed read as well as at the end of the file.
        if (!step(124, [&] { more = reader->next(chunk); }) || !more)
            break;
        step(126, [&] {
            if (m_yield)
                m_yield();
        });
        step(128, [&] { m_results.setListUpdatesEnabled(false); });
        for (int queryRow = 0; queryRow < queryCount; ++queryRow)
            runQuery(path, chunk, queryRow);
        step(136, [&] { m_results.setListUpdatesEnabled(true); });
    }
}

void ExtractionRun::runQuery(const QString& path, QStringView chunk, int queryRow)
{
    Steps step(m_errors, locationText(kLocation));
    QString pattern;
    // Read again for each chunk, so an edited query applies from the next chunk.
    if (!step(130, [&] { pattern = trimSpaces(rowText(m_queries, queryRow, u"query list")); }))
        return;
    const bool found = step(132, [&] {
        const QString failure =
            m_matcher ? m_matcher->find(chunk, pattern, m_matches) : QStringLiteral("No regular-expression engine");
        if (!failure.isEmpty())
            throw PlatformError(failure);
    });
    if (found)
        step(134, [&] { appendRows(path, chunk, m_matches); });
}

// The same steps as readAndMatch, with the reading and matching done ahead.
void ExtractionRun::takeLookAhead(int fileRow, const QString& path, int queryCount)
{
    Steps step(m_errors, locationText(kLocation));
    for (;;) {
        LookAheadItem item;
        // Items come for this file row only; End, or a failed wait, ends the file.
        if (!step(124, [&] { item = m_lookAhead->next(fileRow); }) || item.kind == LookAheadItem::Kind::End)
            break;
        // Failures found ahead are reported here, on the calling thread, in file order.
        if (item.kind == LookAheadItem::Kind::Report) {
            m_errors.report(item.description, item.location, item.line);
            continue;
        }
        step(126, [&] {
            if (m_yield)
                m_yield();
        });
        step(128, [&] { m_results.setListUpdatesEnabled(false); });
        for (int queryRow = 0; queryRow < queryCount; ++queryRow) {
            const size_t k = static_cast<size_t>(queryRow);
            if (step(132, [&] {
                    if (!item.failures[queryRow].isEmpty())
                        throw PlatformError(item.failures[queryRow]);
                }))
                step(134, [&] { appendRows(path, item.chunk, item.matches[k]); });
        }
        step(136, [&] { m_results.setListUpdatesEnabled(true); });
        // Handed back only after its rows are appended, since the rows are cut from item.chunk.
        m_lookAhead->recycle(std::move(item));
    }
}

void ExtractionRun::startLookAhead(int fileCount, int queryCount)
{
    QStringList paths;
    // Any exception here fails the engine step and leaves neither engine, so each query then
    // reports that there is no engine.
    for (int row = 0; row < fileCount; ++row)
        paths.append(m_files.text(row));
    QStringList patterns;
    for (int row = 0; row < queryCount; ++row)
        patterns.append(trimSpaces(m_queries.text(row)));
    m_lookAhead = std::make_unique<MatchLookAhead>(paths, patterns, m_lookAheadThreads, m_engineFactory);
}

void ExtractionRun::appendRows(const QString& path, QStringView chunk, const std::vector<MatchSpan>& matches)
{
    for (const MatchSpan& span : matches) {
        const QStringView match = chunk.sliced(span.start, span.length);
        QStringView row = match;
        // For example, path "a.txt" and match "x1" give "a.txt x1", built in the reused m_row
        // buffer.
        if (isSet(m_options.withFileName)) {
            m_row.truncate(0);
            m_row.append(path).append(QLatin1Char(' ')).append(match);
            row = m_row;
        }
        if (isSet(m_options.keepDuplicates))
            m_results.appendResult(row);
        else
            m_results.appendResultIfNew(row);
    }
}

void ExtractionRun::finish()
{
    Steps step(m_errors, locationText(kLocation));
    step(138, [&] {
        m_lookAhead.reset();
        m_matcher.reset();
    });
    step(140, [&] { m_pointer.setMousePointer(MousePointer::Default); });
    step(142, [&] { m_results.setHeading(QStringLiteral("Results")); });
    m_running = false;
}
