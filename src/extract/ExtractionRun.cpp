#include "extract/ExtractionRun.h"

#include "app/ErrorReport.h"
#include "app/MousePointer.h"
#include "app/Steps.h"
#include "extract/FileChunks.h"
#include "extract/ResultSink.h"
#include "lists/ReportList.h"
#include "platform/Dialogs.h"
#include "platform/Pcre2RegexEngine.h"
#include "platform/PlatformError.h"

// The run's numbered steps, as the error report names them.
//   100  is the file list empty?           102  "No files added."
//   104  hourglass                         106  the query count Q
//   108  default pointer                   110  "Add 'Regex Queries' first."
//   112  create the engine                 114  the file count F
//   116  read the path of file row i       118  heading "Results - Looking at: " + path
//   120  hourglass again                   122  open the file
//   124  read its next chunk               126  let the window process its messages
//   128  results list updates off          130  read query row k, spaces trimmed
//   132  execute the query on the chunk    134  append the rows of its matches
//   136  results list updates on           138  release the engine
//   140  default pointer                   142  heading "Results"
namespace {
const QString kLocation = QStringLiteral("Form1.PushButton8_Click");

QString rowText(const ReportList& list, int row, const char16_t* listName)
{
    if (row >= list.count())
        throw PlatformError(QStringLiteral("Row %1 of the %2 was removed during the run")
                                .arg(row + 1)
                                .arg(QString::fromUtf16(listName)));
    return list.text(row);
}

bool isSet(const std::function<bool()>& option)
{
    return option && option();
}
} // namespace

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
    , m_collect([this](qsizetype start, qsizetype length) { m_matches.emplace_back(start, length); })
{
    if (!m_engineFactory)
        m_engineFactory = [] { return std::make_unique<Pcre2RegexEngine>(); };
}

ExtractionRun::~ExtractionRun() = default;

void ExtractionRun::PushButton8_Click()
{
    if (m_running)
        return;
    m_running = true;
    Steps step(m_errors, locationText(kLocation));

    bool noFiles = false;
    step(100, [&] { noFiles = m_files.count() == 0; });
    if (noFiles) {
        step(102, [&] { m_dialogs.tell(QStringLiteral("No files added.")); });
        m_running = false;
        return;
    }
    step(104, [&] { m_pointer.setMousePointer(MousePointer::Hourglass); });
    int queryCount = 0;
    step(106, [&] { queryCount = m_queries.count(); });
    if (queryCount == 0) {
        step(108, [&] { m_pointer.setMousePointer(MousePointer::Default); });
        step(110, [&] { m_dialogs.tell(QStringLiteral("Add 'Regex Queries' first.")); });
        finish();
        return;
    }
    step(112, [&] { m_engine = m_engineFactory(); });
    int fileCount = 0;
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
    // The reader reports its own failures (a missing, unreadable or special file) and then gives no chunks.
    std::unique_ptr<FileChunks> reader;
    if (!step(122, [&] { reader = std::make_unique<FileChunks>(path, m_errors); }))
        return;
    QString chunk;
    for (;;) {
        bool more = false;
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
    if (!step(130, [&] { pattern = trimSpaces(rowText(m_queries, queryRow, u"query list")); }))
        return;
    if (!step(132, [&] { findMatches(chunk, pattern); }))
        return;
    step(134, [&] { appendRows(path, chunk); });
}

void ExtractionRun::findMatches(QStringView chunk, const QString& pattern)
{
    m_matches.clear();
    if (!m_engine)
        throw PlatformError(QStringLiteral("No regular-expression engine"));
    // Each distinct text is compiled once per run; a rejected one keeps its error and is reported on every
    // chunk, as executing it again would.
    auto found = m_patterns.find(pattern);
    if (found == m_patterns.end())
        found = m_patterns.emplace(pattern, m_engine->compile(pattern)).first;
    const RegexEngine::Compiled& compiled = found->second;
    if (!compiled.matcher)
        throw PlatformError(compiled.error + QStringLiteral("; query: ") + pattern);
    const QString failure = compiled.matcher->forEachMatch(chunk, m_collect);
    if (!failure.isEmpty()) {
        // A search that gave up gives no rows at all for this chunk, like a failed execution.
        m_matches.clear();
        throw PlatformError(failure + QStringLiteral("; query: ") + pattern);
    }
}

void ExtractionRun::appendRows(const QString& path, QStringView chunk)
{
    for (const auto& [start, length] : m_matches) {
        const QStringView match = chunk.sliced(start, length);
        QStringView row = match;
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
    m_matches.clear();
}

void ExtractionRun::finish()
{
    Steps step(m_errors, locationText(kLocation));
    step(138, [&] {
        m_patterns.clear();
        m_engine.reset();
    });
    step(140, [&] { m_pointer.setMousePointer(MousePointer::Default); });
    step(142, [&] { m_results.setHeading(QStringLiteral("Results")); });
    m_running = false;
}
