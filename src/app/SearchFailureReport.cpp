/*
 * Turns a search failure into an error report at the location and step number that a fixed table
 * keeps for each search step. SearchFailureReport passes each failure on, with one exception for
 * running out of memory. Only the first out-of-memory failure is reported, and it also raises the
 * run's stop flag when one was given.
 */
#include "app/SearchFailureReport.h"

#include "extract/CompiledQueries.h"
#include "kernel/ErrorReport.h"
#include "kernel/ReportLocations.h"
#include "kernel/Steps.h"

#include <new>

namespace {
struct StepReport {
    SearchStep step;
    QStringView location;
    int line;
};

// Each step of a search, where the error report places it.
constexpr StepReport kStepReports[] = {
    {SearchStep::CheckQueries, ReportLocation::startExtracting, 112},
    {SearchStep::ReadFilePath, ReportLocation::startExtracting, 116},
    {SearchStep::TakePiece, ReportLocation::startExtracting, 124},
    {SearchStep::Yield, ReportLocation::startExtracting, 126},
    {SearchStep::BeginBatch, ReportLocation::startExtracting, 128},
    {SearchStep::ReadQuery, ReportLocation::startExtracting, 130},
    {SearchStep::QueryGaveUp, ReportLocation::startExtracting, 132},
    {SearchStep::GiveRecord, ReportLocation::startExtracting, 134},
    {SearchStep::EndBatch, ReportLocation::startExtracting, 136},
    {SearchStep::FindFile, ReportLocation::readFile, 100},
    {SearchStep::OpenFile, ReportLocation::readFile, 102},
    {SearchStep::ReadStart, ReportLocation::readFile, 104},
    {SearchStep::ReadRest, ReportLocation::readFile, 106},
    {SearchStep::ReadInside, ReportLocation::readFile, 108},
};
} // namespace

void reportSearchFailure(const SearchFailure& failure, ErrorReport& errors)
{
    // A linear look-up in the table. A step with no entry in it reports nothing.
    for (const StepReport& at : kStepReports) {
        if (at.step != failure.step)
            continue;
        // A query that gave up is named after the reason; the file is in the results heading already.
        const QString description = failure.step == SearchStep::QueryGaveUp
                                        ? failure.description + QStringLiteral("; query: ") + shownQuery(failure.query)
                                        : failure.description;
        // The report shows the step's location text and the number from the table.
        errors.report(description, locationText(at.location), at.line);
        return;
    }
}

void SearchFailureReport::failed(const SearchFailure& failure)
{
    // Out of memory is recognised by its text: the description describeException gives for a
    // std::bad_alloc, built once.
    static const QString outOfMemory = describeException(std::bad_alloc());
    if (failure.description == outOfMemory) {
        if (m_outOfMemory)
            return;
        m_outOfMemory = true;
        // Without a stop flag the run goes on, but its later out-of-memory failures stay silent.
        if (m_stop)
            m_stop->store(true);
    }
    reportSearchFailure(failure, m_errors);
}
