/*
 * Sends every failed allocation to a single end. A new handler covers operator new, and a
 * terminate handler covers a std::bad_alloc that nothing caught. Both lead to endOutOfMemory(),
 * which writes a fixed line with write(2), removes the part files and calls _exit, so no
 * destructor or atexit handler runs.
 */
#include "cli/OutOfMemory.h"

#include "cli/ExtractCommand.h"
#include "io/OutputFile.h"
#include "kernel/PlatformError.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>
#include <unistd.h>

namespace {
std::terminate_handler previousTerminate = nullptr;

void endOnUncaughtBadAlloc()
{
    // Rethrowing is the only way to learn the type of the current exception. Anything other than
    // bad_alloc goes to the previous handler and then to abort.
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            endOutOfMemory();
        } catch (...) {
        }
    }
    if (previousTerminate)
        previousTerminate();
    std::abort();
}
} // namespace

const QString& outOfMemoryText()
{
    // The text is built on the first call and reused after that.
    static const QString text = describeException(std::bad_alloc());
    return text;
}

void endOutOfMemory() noexcept
{
    // exchange makes exactly one thread the writer. Any later caller stays in pause() until _exit
    // ends the process.
    static std::atomic<bool> ending{false};
    // Another thread that runs out at the same moment waits for the first one's end.
    if (ending.exchange(true))
        for (;;)
            ::pause();
    static constexpr char kLine[] = "quarrow: Out of memory\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    OutputFile::removeOwnPartFilesAtOnce();
    ::_exit(kExitFailure);
}

void endProgramWhenOutOfMemory()
{
    std::set_new_handler([] { endOutOfMemory(); });
    previousTerminate = std::set_terminate(endOnUncaughtBadAlloc);
}
