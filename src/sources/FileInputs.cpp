/*
 * Reads one file as a sequence of inputs, opening the archives and compressed files within it down
 * to the allowed depth. next() offers the file itself first. When it is an archive, pushArchive
 * stacks a Level whose libarchive handle pulls bytes from the source below through the callbacks
 * here, and nextMember walks the innermost level's members, stacking nested archives and popping
 * finished ones. Each member's bytes pass through EntryBytes, which checks expansion against the
 * bytes consumed, while declared member sizes are checked against the file's size; breaking either
 * limit sets m_abandoned and ends the file. Calls go open (or tryOpen), then start, then next
 * until it returns false.
 */
#include "sources/FileInputs.h"

#include "kernel/PlatformError.h"
#include "sources/DocumentText.h"
#include "sources/InputKind.h"
#include "text/FileNameBytes.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstdio>

namespace {
// Bytes read from an archive's own bytes at a time.
constexpr qsizetype kArchiveBlock = 64 * 1024;

QString describeBytes(qint64 bytes)
{
    // Whole MiB, rounded down: 16 MiB gives "16 MiB", and anything under 1 MiB gives "0 MiB".
    return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MiB");
}

// The name a compressed file's content is told by: the file's name without the compression's extension.
QStringView contentName(QStringView name)
{
    // Case-insensitive, and only the first match is removed: "notes.TXT.GZ" gives "notes.TXT", and
    // "logs.tgz" gives "logs".
    for (QStringView extension : {u".gz", u".tgz", u".bz2", u".xz", u".lzma", u".zst", u".lz4", u".z"})
        if (name.endsWith(extension, Qt::CaseInsensitive))
            return name.chopped(extension.size());
    return name;
}
} // namespace

// One archive being read: libarchive's handle over the bytes it comes from, and the member being read.
struct FileInputs::Level {
    ~Level()
    {
        if (handle)
            archive_read_free(handle);
    }

    QString error() const
    {
        // Upstream's own failure is preferred over libarchive's copy of it.
        if (!upstreamError.isEmpty())
            return upstreamError;
        const char* text = handle ? archive_error_string(handle) : nullptr;
        return text ? QString::fromUtf8(text) : QStringLiteral("the archive cannot be read");
    }

    archive* handle = nullptr;
    // The source this archive's bytes come from: the file itself, or the peeked member of the
    // level below.
    ByteSource* upstream = nullptr;
    QString name;        // the archive's name as inputs give it: "a.zip", "a.zip{b.tar}"
    int closing = 0;     // the braces that end its name: a member's name goes before them
    qint64 consumed = 0; // bytes read from upstream
    QByteArray block;
    QString upstreamError; // a failure of upstream, which libarchive knows only as an error code
    bool dead = false;     // a fatal failure was reported: the archive gives nothing more
    bool raw = false;      // a compressed file: its one member is its content
    // 1 for an archive in the file itself, and one more for each level within.
    int depth = 1;
    std::unique_ptr<ByteSource> entry; // the member being read
    // Wraps entry, so it must be destroyed first; nextMember resets it before entry.
    std::unique_ptr<PeekedBytes> peekedEntry;
};

namespace {
using Level = FileInputs::Level;

// libarchive's read callback. It hands over up to one block of upstream bytes and adds them to
// consumed for the expansion checks; 0 means upstream has ended. An exception becomes an EIO
// archive error and a return of -1, rather than propagating through libarchive's C code.
la_ssize_t readArchiveBytes(archive* handle, void* data, const void** buffer)
{
    Level& level = *static_cast<Level*>(data);
    try {
        const qsizetype got = level.upstream->read(level.block.data(), level.block.size());
        level.consumed += got;
        *buffer = level.block.constData();
        return got;
    } catch (const std::exception& error) {
        level.upstreamError = describeException(error);
        archive_set_error(handle, EIO, "%s", level.upstreamError.toUtf8().constData());
        return -1;
    }
}

la_int64_t seekArchiveBytes(archive*, void* data, la_int64_t offset, int whence)
{
    Level& level = *static_cast<Level*>(data);
    // whence is passed straight through; a negative result becomes a fatal error.
    const qint64 at = level.upstream->seek(offset, whence);
    return at < 0 ? ARCHIVE_FATAL : at;
}

la_int64_t skipArchiveBytes(archive*, void* data, la_int64_t request)
{
    Level& level = *static_cast<Level*>(data);
    // A skip is done as a relative seek, and a failure reports 0 bytes skipped. Skipped bytes are
    // never added to consumed.
    return level.upstream->seek(request, SEEK_CUR) < 0 ? 0 : request;
}

// The bytes of the member an archive is at, counted against the expansion limits.
class EntryBytes final : public ByteSource {
public:
    // abandoned is FileInputs' m_abandoned, shared by every member of the file. consumed is noted
    // now, so the ratio covers only the upstream bytes read during this member.
    EntryBytes(Level& level, QString name, const ExpansionLimits& limits, bool& abandoned)
        : m_level(level)
        , m_name(std::move(name))
        , m_limits(limits)
        , m_abandoned(abandoned)
        , m_consumedAtStart(level.consumed)
    {
    }

    qsizetype read(char* buffer, qsizetype size) override
    {
        // After a fatal failure or an abandon, the member reads as ended.
        if (m_level.dead || m_abandoned)
            return 0;
        const la_ssize_t got = archive_read_data(m_level.handle, buffer, static_cast<size_t>(size));
        if (got < 0) {
            const QString why = m_level.error();
            // Only a fatal error kills the archive; after a lesser one, nextMember still reads the
            // next header.
            if (got == ARCHIVE_FATAL)
                m_level.dead = true;
            throw PlatformError(m_name + QStringLiteral(": ") + why);
        }
        m_out += got;
        const qint64 consumed = qMax<qint64>(1, m_level.consumed - m_consumedAtStart);
        // With the defaults, 17 MiB out from 64 KiB consumed is a ratio of 272, past both 200 and
        // the 16 MiB floor, so the rest of the file is abandoned. Below the floor the ratio is not
        // checked.
        if (m_out > m_limits.ratioFloor && m_out / consumed > m_limits.maxRatio) {
            m_abandoned = true;
            throw PlatformError(m_name + QStringLiteral(": expands to more than ") +
                                QString::number(m_limits.maxRatio) + QStringLiteral(" times its size past ") +
                                describeBytes(m_limits.ratioFloor) +
                                QStringLiteral(" (an expansion bomb?); the rest of the file is passed over"));
        }
        return got;
    }

private:
    Level& m_level;
    QString m_name;
    const ExpansionLimits& m_limits;
    bool& m_abandoned;
    qint64 m_consumedAtStart;
    qint64 m_out = 0;
};

QString memberPath(archive_entry* entry)
{
    // Uses the UTF-8 name when libarchive has one, else the raw bytes through decodeFileName, else
    // an empty name.
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char* bytes = archive_entry_pathname(entry))
        return decodeFileName(QByteArrayView(bytes));
    return QString();
}

// Reads the whole of bytes, up to limit; throws past it.
QByteArray readWhole(ByteSource& bytes, const QString& name, qint64 limit)
{
    QByteArray whole;
    // Grows in 256 KiB steps and stops at the first short readFully. The limit is checked before
    // each step, so up to one step past it may be held, and an empty source gives an empty array.
    constexpr qsizetype kStep = 256 * 1024;
    for (;;) {
        const qsizetype had = whole.size();
        if (had > limit)
            throw PlatformError(name + QStringLiteral(": larger than ") + describeBytes(limit) +
                                QStringLiteral(", the most a document is read whole; passed over"));
        whole.resize(had + kStep);
        const qsizetype got = bytes.readFully(whole.data() + had, kStep);
        whole.resize(had + got);
        if (got < kStep)
            return whole;
    }
}
} // namespace

FileInputs::FileInputs(ExpansionLimits limits)
    : m_limits(limits)
{
}

FileInputs::~FileInputs()
{
    // Popping from the back frees each inner archive before the level below it, whose member bytes
    // it reads from.
    while (!m_levels.empty())
        popArchive();
}

bool FileInputs::tryOpen(const QString& path)
{
    // m_path names the file in messages and as the base of its members' names.
    m_path = path;
    return m_file.tryOpen(path);
}

void FileInputs::checkFile(const QString& path)
{
    m_path = path;
    InputFile::checkRegular(path);
}

void FileInputs::open(const QString& path)
{
    m_path = path;
    m_file.open(path);
}

void FileInputs::start()
{
    m_fileBytes = std::make_unique<FileBytes>(m_file);
    m_peeked = std::make_unique<PeekedBytes>(*m_fileBytes);
    // The first block is peeked so the file's kind can be told without consuming it.
    m_peeked->peek(kArchiveBlock, kKindBytes);
    m_started = true;
}

bool FileInputs::next()
{
    // Cleared first, so a false return or a throw leaves no stale input behind.
    m_current = nullptr;
    m_member = false;
    if (!m_started)
        return false;
    // The file itself is offered only once, at depth 0 and outside any braces. If it is an
    // archive, take() stacks it and its members follow.
    if (!m_plainGiven) {
        m_plainGiven = true;
        if (take(*m_peeked, m_peeked->peeked(), m_path, 0, m_path, false, 0))
            return true;
    }
    return nextMember();
}

bool FileInputs::take(ByteSource& bytes, const QByteArray& firstBytes, const QString& name, int closing,
                      QStringView kindName, bool member, int depth)
{
    const InputKind kind = inputKindOf(firstBytes, kindName);
    // Archives, compressed files and EPUBs are opened as archives; everything else is handed out
    // as an input.
    if (kind == InputKind::Compressed || kind == InputKind::Archive || kind == InputKind::Epub) {
        // The file itself is at depth 0 and the members of level n are at depth n, so with
        // maxDepth 4 at most four archives nest.
        if (depth >= m_limits.maxDepth)
            throw PlatformError(name + QStringLiteral(": an archive within more than ") +
                                QString::number(m_limits.maxDepth) + QStringLiteral(" others; passed over"));
        pushArchive(bytes, name, closing, kind == InputKind::Compressed);
        return false;
    }
    // Frees the previous member's document, which m_current may still point at.
    m_document.reset();
    if (isDocument(kind)) {
        // A document is read whole, up to maxHeldBytes, before any of its text is made.
        m_document = documentText(kind, readWhole(bytes, name, m_limits.maxHeldBytes), name, m_limits);
        m_current = m_document.get();
    } else {
        // Other inputs are read straight from the peeked bytes, first block included.
        m_current = &bytes;
    }
    m_name = name;
    m_member = member;
    return true;
}

void FileInputs::pushArchive(ByteSource& bytes, const QString& name, int closing, bool compressed)
{
    // Held by unique_ptr, so the address given to libarchive as callback data stays fixed when the
    // vector grows. If the open fails, the level is freed rather than stacked.
    auto level = std::make_unique<Level>();
    level->upstream = &bytes;
    level->name = name;
    level->closing = closing;
    level->depth = static_cast<int>(m_levels.size()) + 1;
    level->block.resize(kArchiveBlock);
    level->handle = archive_read_new();
    archive* handle = level->handle;
    // With all filters enabled, a compressed tar is read as one archive. The raw format is added
    // only for compressed files, whose single member is their decompressed content.
    archive_read_support_filter_all(handle);
    archive_read_support_format_zip(handle);
    archive_read_support_format_tar(handle);
    archive_read_support_format_gnutar(handle);
    archive_read_support_format_7zip(handle);
    if (compressed)
        archive_read_support_format_raw(handle);
    // Seek and skip callbacks are set only when upstream is seekable.
    if (bytes.seekable()) {
        archive_read_set_seek_callback(handle, seekArchiveBytes);
        archive_read_set_skip_callback(handle, skipArchiveBytes);
    }
    archive_read_set_read_callback(handle, readArchiveBytes);
    archive_read_set_callback_data(handle, level.get());
    if (archive_read_open1(handle) != ARCHIVE_OK)
        throw PlatformError(name + QStringLiteral(": ") + level->error());
    m_levels.push_back(std::move(level));
}

void FileInputs::popArchive()
{
    m_levels.pop_back();
}

bool FileInputs::nextMember()
{
    while (!m_abandoned && !m_levels.empty()) {
        Level& level = *m_levels.back();
        // The previous member's sources are dropped first, peekedEntry before the entry it wraps.
        level.peekedEntry.reset();
        level.entry.reset();
        if (level.dead) {
            popArchive();
            continue;
        }
        archive_entry* entry = nullptr;
        int status = archive_read_next_header(level.handle, &entry);
        // A finished archive is popped, and the loop goes on with its parent's next member.
        if (status == ARCHIVE_EOF) {
            popArchive();
            continue;
        }
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            // The message is built before the pop frees level.
            const QString why = level.name + QStringLiteral(": ") + level.error();
            popArchive();
            throw PlatformError(why);
        }
        // Directories, links and other non-regular entries are skipped.
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        level.raw = archive_format(level.handle) == ARCHIVE_FORMAT_RAW;
        // A raw member has no path of its own and takes the archive's name. closing counts the
        // trailing braces: "a.zip{b.tar}" with closing 1 is cut to "a.zip{b.tar", then "{c.txt"
        // and two braces are added.
        const QString path = level.raw ? QString() : memberPath(entry);
        // A member's name goes inside its archive's: a.zip{b.tar} holds a.zip{b.tar{c.txt}}.
        const QString name = level.raw ? level.name
                                       : level.name.chopped(level.closing) + QLatin1Char('{') + path +
                                             QString(level.closing + 1, QLatin1Char('}'));
        // Only this member is passed over; the archive stays stacked, and the next call moves on
        // to its next header.
        if (archive_entry_is_encrypted(entry))
            throw PlatformError(name + QStringLiteral(": encrypted (a password is needed); passed over"));
        // What the members declare in all, against the listed file's size: a bomb is seen before its members are
        // expanded, even those that would be skipped as binary after their first block.
        const qint64 declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
        // m_declared adds up over every level of the file, and a size that is not set counts as 0.
        m_declared += std::max<qint64>(declared, 0);
        // The base is the file's size at open, or, when that is 0, what the outermost archive has
        // consumed so far, and at least 1. A 1 MiB file whose members declare 300 MiB so far
        // stands at 300 times, past both default limits.
        const qint64 base = std::max<qint64>(1, m_file.sizeAtOpen() > 0 ? m_file.sizeAtOpen() : m_levels[0]->consumed);
        if (m_declared > m_limits.ratioFloor && m_declared / base > m_limits.maxRatio) {
            m_abandoned = true;
            throw PlatformError(name + QStringLiteral(": the members so far expand to ") + describeBytes(m_declared) +
                                QStringLiteral(", more than ") + QString::number(m_limits.maxRatio) +
                                QStringLiteral(" times the file's size (an expansion bomb?); the rest of the file is "
                                               "passed over"));
        }
        // The member's bytes are counted against the limits, and its first block is peeked to tell
        // its kind.
        level.entry = std::make_unique<EntryBytes>(level, name, m_limits, m_abandoned);
        level.peekedEntry = std::make_unique<PeekedBytes>(*level.entry);
        const QByteArray& first = level.peekedEntry->peek(kArchiveBlock, kKindBytes);
        // A raw member keeps the archive's closing and is named by the archive's name without its
        // compression extension; other members are named by their path. A raw member of the file
        // itself has m_path as its name, so it is not flagged as a member. If take stacked an
        // archive, the loop goes on into it.
        if (take(*level.peekedEntry, first, name, level.raw ? level.closing : level.closing + 1,
                 level.raw ? contentName(level.name) : QStringView(path), name != m_path, level.depth))
            return true;
    }
    return false;
}
