// The folder walk over trees made from the input: NUL bytes part the entries, "/" the names within one, and
// an entry ending in "/" is a folder, any other a file (its folders made on the way). Names hold every other
// byte: controls, "?", bytes that are not UTF-8. The walk must find every file it was given (but dot-files,
// which it leaves out), each once, and nothing else, and call no folder unreadable.

#include "filelist/FilesUnderFolder.h"
#include "FuzzFiles.h"
#include "kernel/ErrorReport.h"
#include "text/FileNameBytes.h"

#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Bounds that keep a run of the target short: entries, folders deep, bytes in a name (the system's NAME_MAX).
constexpr size_t kMostEntries = 64;
constexpr size_t kMostDepth = 8;
constexpr size_t kMostNameBytes = 255;

class CountingErrorReport final : public ErrorReport {
public:
    void report(const QString&, const QString&, int) override { ++reports; }
    int reports = 0;
};

// In memory where the system has such a folder: a tree is made and removed for every input.
std::string scratchRoot()
{
    const std::string memory = "/dev/shm";
    const std::string folder =
        ::access(memory.c_str(), W_OK) == 0 ? memory : std::filesystem::temp_directory_path().string();
    return folder + "/quarrow-fuzz-walk-" + std::to_string(::getpid());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string root = scratchRoot();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    fuzzCheck(::mkdir(root.c_str(), 0755) == 0, "cannot make the scratch folder");

    // The files made, as the walk should give them: root, "/", the names.
    std::set<std::string> made;
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t entries = 0;
    for (size_t start = 0; start <= input.size() && entries < kMostEntries; ++entries) {
        size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string entry = input.substr(start, end - start);
        start = end + 1;
        std::vector<std::string> names;
        for (size_t from = 0; from <= entry.size() && names.size() < kMostDepth;) {
            size_t slash = entry.find('/', from);
            if (slash == std::string::npos)
                slash = entry.size();
            std::string name = entry.substr(from, slash - from).substr(0, kMostNameBytes);
            from = slash + 1;
            if (!name.empty() && name != "." && name != "..")
                names.push_back(name);
        }
        if (names.empty())
            continue;
        const bool folder = !entry.empty() && entry.back() == '/';
        std::string path = root;
        bool madeOk = true;
        for (size_t i = 0; i < names.size() && madeOk; ++i) {
            path += '/' + names[i];
            const bool last = i + 1 == names.size();
            if (!last || folder) {
                struct stat info {};
                madeOk = (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) && ::stat(path.c_str(), &info) == 0 &&
                         S_ISDIR(info.st_mode);
            } else {
                const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_EXCL | O_CLOEXEC, 0644);
                if (fd >= 0) {
                    ::close(fd);
                    if (names.back()[0] != '.')
                        made.insert(path);
                }
            }
        }
    }

    CountingErrorReport errors;
    const FolderContents found =
        filesUnderFolder(decodeFileName(QByteArray::fromStdString(root)), QStringLiteral("*.*"), errors, {},
                         systemDirectoryLister(), TildeNames::Keep);
    std::set<std::string> walked;
    for (const QString& file : found.files) {
        const QByteArray bytes = encodeFileName(file);
        fuzzCheck(walked.insert(bytes.toStdString()).second, "a file found twice");
    }
    fuzzCheck(walked == made, "the files found are not the files made");
    fuzzCheck(found.unreadable.isEmpty(), "a folder called unreadable");
    fuzzCheck(errors.reports == 0, "a failure reported");
    std::filesystem::remove_all(root, ignored);
    return 0;
}
