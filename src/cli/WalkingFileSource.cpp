#include "cli/WalkingFileSource.h"

#include "kernel/PlatformError.h"
#include "text/FileNameBytes.h"

#include <sys/stat.h>

namespace {
// Raised in the walk's yield to end it once the run is stopped.
struct WalkStopped {};

// The walk's unexpected failures, kept to be told after the run.
class KeptErrors final : public ErrorReport {
public:
    explicit KeptErrors(QStringList& kept)
        : m_kept(kept)
    {
    }
    void report(const QString& description, const QString&, int) override { m_kept.append(description); }

private:
    QStringList& m_kept;
};
} // namespace

WalkingFileSource::WalkingFileSource(std::vector<Input> inputs, const WalkRules& rules, const FolderFileFilter& filter,
                                     RunOutputFiles outputs, const std::atomic<bool>& stop)
    : m_stop(stop)
{
    m_thread = std::thread([this, inputs = std::move(inputs), rules, &filter, outputs = std::move(outputs)] {
        walk(inputs, rules, filter, outputs);
        m_files.finish();
    });
}

WalkingFileSource::~WalkingFileSource()
{
    m_files.abandon();
    if (m_thread.joinable())
        m_thread.join();
}

bool WalkingFileSource::isEmpty() const
{
    static const std::atomic<bool> never{false};
    return m_files.waitForCount(0, never) == 0;
}

QStringList WalkingFileSource::finish()
{
    // Whatever the run read, it reads no more: the walk goes to its end without waiting for it.
    m_files.abandon();
    if (m_thread.joinable())
        m_thread.join();
    return m_failures;
}

void WalkingFileSource::walk(const std::vector<Input>& inputs, const WalkRules& rules, const FolderFileFilter& filter,
                             const RunOutputFiles& outputs)
{
    // A file that is the standard output too would be read back as it grows (quarrow extract -e x . >> f); one
    // that --save replaces would be lost.
    const bool outputIsFile = !outputs.isEmpty();
    const auto isOutput = [&](const QString& path) {
        struct stat info {};
        if (!outputIsFile || ::stat(encodeFileName(path).constData(), &info) != 0)
            return false;
        const FileIdentity identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
        const bool replaced = outputs.replaced.contains(identity);
        m_replacedFileFound = m_replacedFileFound || replaced;
        return replaced || outputs.standardOutput.contains(identity);
    };
    KeptErrors errors(m_failures);
    const YieldFunction yield = [this] {
        if (m_stop.load(std::memory_order_relaxed))
            throw WalkStopped();
    };
    QStringList kept;
    try {
        for (const Input& input : inputs) {
            if (!input.folder) {
                if (isOutput(input.path))
                    m_failures.append(input.path + QStringLiteral(": input file is also the output"));
                else
                    m_files.append(QString(), {input.path}, false, &m_stop);
                continue;
            }
            QList<UnreadableFolder> unreadable;
            walkFolderFiles(
                input.path, rules, filter, errors, &unreadable,
                [&](const QString& folder, const QStringList& names) {
                    if (!outputIsFile)
                        return m_files.append(folder, names, filter.textOnly(), &m_stop);
                    kept.clear();
                    for (const QString& name : names) {
                        if (isOutput(folder + name))
                            m_failures.append(folder + name + QStringLiteral(": input file is also the output"));
                        else
                            kept.append(name);
                    }
                    m_files.append(folder, kept, filter.textOnly(), &m_stop);
                },
                yield);
            // A folder that cannot be read fails the run at its end, as grep's does; the rest is searched.
            for (const UnreadableFolder& folder : std::as_const(unreadable))
                m_failures.append(QStringLiteral("Cannot read folder %1: %2").arg(folder.path, folder.reason));
        }
    } catch (const WalkStopped&) {
        // The run ended first; what is left is not wanted.
    } catch (const std::exception& error) {
        m_failures.append(describeException(error));
    }
}
