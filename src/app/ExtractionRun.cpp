#include "app/ExtractionRun.h"
#include "kernel/ReportLocations.h"

#include "app/SearchFailureReport.h"
#include "desktop/Dialogs.h"
#include "extract/MatchSinkPair.h"
#include "kernel/ErrorReport.h"
#include "kernel/MousePointer.h"
#include "kernel/PlatformError.h"
#include "kernel/ProgressDisplay.h"
#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"
#include "rows/ListPrinter.h"
#include "rows/ListTablePrinter.h"
#include "rows/MatchOrigins.h"
#include "rows/RowPolicy.h"
#include "rows/RowTemplate.h"

#include <algorithm>
#include <optional>
#include <QLocale>
#include <QScopeGuard>

// The run's numbered steps, as the error report names them (the engine's own are in ExtractionEngine.cpp).
//   100  is the file list empty?           102  "No files added."
//   104  hourglass                         106  the query count Q
//   108  default pointer                   110  "Add 'Regex Queries' first."
//   118  heading "Results - Looking at: " + path
//   120  hourglass again                   140  default pointer
//   142  heading "Results"
namespace {

// A list of the window read live: a row removed during the run is reported when the run reaches it.
class ListRows final : public TextSource {
public:
    ListRows(const IndexedRowList& list, const char16_t* name)
        : m_list(list)
        , m_name(name)
    {
    }
    int count() const override { return m_list.count(); }
    QString text(int index) const override
    {
        if (index >= m_list.count())
            throw PlatformError(QStringLiteral("Row %1 of the %2 was removed during the run")
                                    .arg(index + 1)
                                    .arg(QString::fromUtf16(m_name)));
        return m_list.text(index);
    }

private:
    const IndexedRowList& m_list;
    const char16_t* m_name;
};
} // namespace

QString rowCountText(qint64 rows)
{
    const QString number = QLocale(QLocale::English).toString(rows);
    return rows == 1 ? number + QStringLiteral(" row") : number + QStringLiteral(" rows");
}

QString stoppedRunText(qint64 rows)
{
    return QStringLiteral("Stopped: ") + rowCountText(rows);
}

QString runEndText(qint64 added, qint64 listed)
{
    if (added == listed)
        return rowCountText(listed);
    const QLocale english(QLocale::English);
    const QString newRows = added == 0   ? QStringLiteral("No new rows")
                            : added == 1 ? QStringLiteral("1 new row")
                                         : english.toString(added) + QStringLiteral(" new rows");
    return newRows + QStringLiteral("; ") + english.toString(listed) + QStringLiteral(" listed");
}

ExtractionRun::ExtractionRun(IndexedRowList& files, IndexedRowList& queries, IndexedRowList& results,
                             const RowOptions& options, Dialogs& dialogs, ErrorReport& errors, PointerHost& pointer,
                             ProgressDisplay& progress, YieldFunction yield, RegexEngineFactory engineFactory,
                             RowPrinter* printer, SeenRows* seen)
    : m_files(files)
    , m_queries(queries)
    , m_results(results)
    , m_options(options)
    , m_dialogs(dialogs)
    , m_errors(errors)
    , m_pointer(pointer)
    , m_progress(progress)
    , m_yield(std::move(yield))
    , m_engineFactory(std::move(engineFactory))
    , m_groupFactory(m_engineFactory)
    , m_printer(printer)
    , m_seen(seen)
{
    if (!m_printer || !m_seen) {
        m_listPrinter = std::make_unique<ListPrinter>(m_results);
        m_printer = m_listPrinter.get();
        m_seen = m_listPrinter.get();
    }
}

ExtractionRun::~ExtractionRun() = default;

void ExtractionRun::setOrigins(MatchOrigins* origins)
{
    m_origins = origins;
    if (m_listPrinter)
        m_listPrinter->setOrigins(origins);
}

void ExtractionRun::setTable(IndexedRowList* table)
{
    m_table = table;
    m_tablePrinter = table ? std::make_unique<ListTablePrinter>(*table) : nullptr;
}

void ExtractionRun::tableCleared()
{
    if (m_tablePrinter && !m_running)
        m_tablePrinter->forgetColumns();
}

namespace {
// The queries' templates as the query list holds them (a row's second cell); a template that does not
// parse (it was checked when it was set) is left out.
std::vector<std::optional<RowTemplate>> queryTemplates(const IndexedRowList& queries)
{
    std::vector<std::optional<RowTemplate>> templates;
    for (int row = 0; row < queries.count(); ++row) {
        const QString text = queries.subItem(row, 1);
        QString error;
        templates.push_back(text.isEmpty() ? std::nullopt : RowTemplate::parse(text, error));
    }
    return templates;
}

bool showsAnyField(const IndexedRowList& list, std::initializer_list<int> fields)
{
    for (int column = 0; column < list.columnTotal(); ++column)
        for (int field : fields)
            if (list.columnField(column) == field)
                return true;
    return false;
}

bool showsGroups(const IndexedRowList& list)
{
    for (int column = 0; column < list.columnTotal(); ++column)
        if (list.columnField(column) >= MatchOrigins::FirstGroup)
            return true;
    return false;
}
} // namespace

void ExtractionRun::stop()
{
    if (m_running)
        m_stop = true;
}

void ExtractionRun::start()
{
    if (m_running) {
        stop();
        return;
    }
    m_running = true;
    m_stop = false;
    // Every way out leaves the flag false, even an exception no step caught.
    const auto clearFlag = qScopeGuard([this] { m_running = false; });
    Steps step(m_errors, locationText(ReportLocation::startExtracting));

    if (m_files.count() == 0) {
        step(102, [&] { m_dialogs.tell(QStringLiteral("No files added.")); });
        return;
    }
    step(104, [&] { m_pointer.setMousePointer(MousePointer::Hourglass); });
    if (m_queries.count() == 0) {
        step(108, [&] { m_pointer.setMousePointer(MousePointer::Default); });
        step(110, [&] { m_dialogs.tell(QStringLiteral("Add 'Regex Queries' first.")); });
        finish();
        return;
    }

    m_fileCount = m_files.count();
    showProgress(0, 0);
    const ListRows files(m_files, u"file list");
    const ListRows queries(m_queries, u"query list");

    // What the queries are at the start decides their templates, the table's columns and what each record
    // brings: line and column, and groups, cost time on every match, so only when something shows them.
    QStringList queryTexts;
    for (int row = 0; row < m_queries.count(); ++row)
        queryTexts << trimSpaces(m_queries.text(row));
    const std::vector<std::optional<RowTemplate>> templates = queryTemplates(m_queries);
    std::vector<const RowTemplate*> templatePointers;
    for (const std::optional<RowTemplate>& rowTemplate : templates)
        templatePointers.push_back(rowTemplate ? &*rowTemplate : nullptr);
    const bool anyTemplate = std::any_of(templates.begin(), templates.end(),
                                         [](const auto& rowTemplate) { return rowTemplate.has_value(); });
    MatchDetailsWanted details;
    details.positions = m_origins && showsAnyField(m_results, {MatchOrigins::Line, MatchOrigins::Column});
    details.groups = anyTemplate || (m_origins && showsGroups(m_results));
    const QList<QStringList> names =
        anyTemplate || m_table ? queryGroupNames(queryTexts, m_engineFactory) : QList<QStringList>();
    if (m_origins)
        m_origins->beginRun(queryTexts, details.positions, details.groups);

    RowPolicy policy(m_options, *m_seen, *m_printer);
    if (anyTemplate)
        policy.setTemplates(templatePointers, names);
    RowPolicy tablePolicy(m_options, *m_seen, m_tablePrinter ? static_cast<RowPrinter&>(*m_tablePrinter) : *m_printer);
    if (m_table) {
        QStringList headings;
        for (qsizetype query = 0; query < queryTexts.size(); ++query)
            headings << RowPolicy::tableHeading(queryTexts[query], names.value(query));
        m_tablePrinter->beginRun(queryTexts, headings, m_options.keepDuplicates);
        tablePolicy.setTable(static_cast<int>(queryTexts.size()));
        if (anyTemplate)
            tablePolicy.setTemplates(templatePointers, names);
    }
    MatchSinkPair both(policy, tablePolicy);
    MatchSink& sink = m_table ? static_cast<MatchSink&>(both) : policy;

    ExtractionHooks hooks;
    hooks.fileStarted = [&](int, const QString& path) {
        m_results.setHeading(0, QStringLiteral("Results - Looking at: ") + path);
        step(120, [&] { m_pointer.setMousePointer(MousePointer::Hourglass); });
    };
    // The bar counts the rows of the arrangement shown.
    hooks.progress = [&](int filesDone, qint64) {
        showProgress(filesDone, m_table && m_tableShown ? tablePolicy.rowsPrinted() : policy.rowsPrinted());
    };
    hooks.yield = m_yield;
    SearchFailureReport failures(m_errors, &m_stop);
    if (m_runningChanged)
        m_runningChanged(true);
    const auto runEnded = qScopeGuard([this] {
        if (m_runningChanged)
            m_runningChanged(false);
    });
    // At rest the bar tells what the run added to the arrangement shown beside what it lists.
    const IndexedRowList& shownList = m_table && m_tableShown ? *m_table : m_results;
    const int listedBefore = shownList.count();
    ExtractionEngine engine(details.groups ? m_groupFactory : m_engineFactory);
    engine.setThreads(m_threads);
    engine.setReadInside(m_readInside);
    const ExtractionOutcome outcome = engine.run(files, queries, details, sink, failures, hooks, m_stop);
    // A stopped run says so: its count is not what the inputs give.
    if (outcome.stopped)
        m_progress.setProgressText(
            stoppedRunText(m_table && m_tableShown ? tablePolicy.rowsPrinted() : policy.rowsPrinted()));
    else
        m_progress.setProgressText(runEndText(std::max(0, shownList.count() - listedBefore), shownList.count()));
    finish();
}

void ExtractionRun::showProgress(int filesDone, qint64 rows)
{
    m_progress.setProgressValue(m_fileCount > 0 ? static_cast<int>(qint64(filesDone) * 100 / m_fileCount) : 0);
    m_progress.setProgressText(rowCountText(rows));
}

void ExtractionRun::finish()
{
    Steps step(m_errors, locationText(ReportLocation::startExtracting));
    step(140, [&] { m_pointer.setMousePointer(MousePointer::Default); });
    m_results.setUpdatesEnabled(true); // rows the sink held back from the view
    if (m_table)
        m_table->setUpdatesEnabled(true);
    m_results.setHeading(0, QStringLiteral("Results"));
    m_running = false;
}
