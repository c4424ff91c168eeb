/*
 * Turns a document held whole in memory into UTF-8 text that is made only as the reader asks for
 * it. For the zip-based formats, XmlPartsText pulls one XML part at a time through ZipPart: it
 * decompresses a block, feeds it to an incremental QXmlStreamReader and hands each token to a
 * subclass that appends text. The subclasses differ only in which parts they list and how tags
 * become lines, tabs and form feeds. PdfText instead asks poppler for one page's text at a time,
 * under a process-wide lock. documentText picks the class from the input's kind.
 */
#include "sources/DocumentText.h"

#include "kernel/PlatformError.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cstring>
#include <functional>
#include <mutex>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>
#include <vector>

namespace {
// Bytes decompressed from a part per read(). It is also the most that readWhole can hold beyond
// its limit before it throws.
constexpr qsizetype kPartBlock = 64 * 1024;

// One part of a zip held in memory, read as a stream: the archive is opened afresh for each part, and the
// part found by name.
class ZipPart {
public:
    // zip is held by reference, so its bytes must outlive this object. XmlPartsText keeps them in
    // a member declared before its ZipPart, so that member is initialised first.
    ZipPart(const QByteArray& zip, const QString& documentName)
        : m_zip(zip)
        , m_documentName(documentName)
    {
    }
    ~ZipPart() { close(); }
    // Not copyable, because a copy would free the same libarchive handle twice.
    ZipPart(const ZipPart&) = delete;
    ZipPart& operator=(const ZipPart&) = delete;

    // Opens the part of this name; false when the zip has none.
    bool open(const QString& part)
    {
        // Each call starts a fresh libarchive reader with only the zip format enabled, so opening
        // another part abandons any part being streamed.
        close();
        m_part = part;
        m_archive = archive_read_new();
        archive_read_support_format_zip(m_archive);
        if (archive_read_open_memory(m_archive, m_zip.constData(), static_cast<size_t>(m_zip.size())) != ARCHIVE_OK)
            fail();
        archive_entry* entry = nullptr;
        // Headers are walked in stored order until a name matches exactly; ARCHIVE_WARN is
        // accepted as a usable header. This loop reads no data from the entries it passes.
        for (;;) {
            const int status = archive_read_next_header(m_archive, &entry);
            if (status == ARCHIVE_EOF)
                return false;
            if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
                fail();
            const char* path = archive_entry_pathname_utf8(entry);
            if (path && QString::fromUtf8(path) == part) {
                if (archive_entry_is_encrypted(entry))
                    throw PlatformError(m_documentName + QStringLiteral(": encrypted (a password is needed)"));
                // bytesOut() counts from zero for each part opened.
                m_out = 0;
                return true;
            }
        }
    }

    // The next bytes of the part; empty at its end.
    QByteArray read()
    {
        // A block shorter than kPartBlock does not mean the end; only an empty one does. This
        // needs a successful open() first, since it reads from m_archive.
        QByteArray block(kPartBlock, Qt::Uninitialized);
        const la_ssize_t got = archive_read_data(m_archive, block.data(), static_cast<size_t>(block.size()));
        if (got < 0)
            fail();
        block.resize(got);
        m_out += got;
        return block;
    }

    // The whole part, up to limit bytes; empty when there is no such part.
    QByteArray readWhole(const QString& part, qint64 limit)
    {
        QByteArray whole;
        if (!open(part))
            return whole;
        for (QByteArray block = read(); !block.isEmpty(); block = read()) {
            whole.append(block);
            // The size is checked after each append, so up to one block beyond limit is held when
            // it throws.
            if (whole.size() > limit)
                throw PlatformError(m_documentName + QStringLiteral(": its part ") + part +
                                    QStringLiteral(" is too large to be read"));
        }
        return whole;
    }

    qint64 bytesOut() const { return m_out; }

private:
    // Prefers libarchive's own message, then adds the name of the part once one has been opened,
    // as in ": <message> (in word/document.xml)".
    [[noreturn]] void fail()
    {
        const char* why = m_archive ? archive_error_string(m_archive) : nullptr;
        throw PlatformError(m_documentName + QStringLiteral(": ") +
                            (why ? QString::fromUtf8(why) : QStringLiteral("the document cannot be read")) +
                            (m_part.isEmpty() ? QString() : QStringLiteral(" (in ") + m_part + QLatin1Char(')')));
    }

    void close()
    {
        if (m_archive)
            archive_read_free(m_archive);
        m_archive = nullptr;
    }

    const QByteArray& m_zip;
    QString m_documentName;
    QString m_part;
    archive* m_archive = nullptr;
    qint64 m_out = 0;
};

// Text made by parsing XML parts one after the other, as the reader asks for it.
class XmlPartsText : public ByteSource {
public:
    // The zip bytes move into m_zip before m_part binds its reference to them; the member order
    // guarantees this.
    XmlPartsText(QByteArray zip, QString name, ExpansionLimits limits)
        : m_zip(std::move(zip))
        , m_name(std::move(name))
        , m_limits(limits)
        , m_part(m_zip, m_name)
    {
    }

    // Fills the buffer completely unless every part is done, so a short count means the end, and 0
    // follows once all text is given. The buffer is emptied each time it is fully given, so it
    // does not grow with the document.
    qsizetype read(char* buffer, qsizetype size) override
    {
        while (m_text.size() - m_given < size && !m_done)
            produce();
        const qsizetype got = std::min(size, m_text.size() - m_given);
        std::memcpy(buffer, m_text.constData() + m_given, static_cast<size_t>(got));
        m_given += got;
        if (m_given == m_text.size()) {
            m_text.resize(0);
            m_given = 0;
        }
        return got;
    }

protected:
    // The parts whose text is wanted, in reading order (called once, before the first part is read).
    virtual QStringList parts() = 0;
    // Each token of the current part's XML.
    virtual void token(QXmlStreamReader& xml) = 0;
    // A part begins; index counts them from 0.
    virtual void partBegins(int index) { Q_UNUSED(index); }

    void append(QStringView text) { m_text.append(text.toUtf8()); }
    void append(char c) { m_text.append(c); }
    ZipPart& zip() { return m_part; }
    const QString& name() const { return m_name; }
    const ExpansionLimits& limits() const { return m_limits; }

private:
    // One step of work: list the parts on first use, begin the next part if none is open, then
    // decompress one block and parse as much XML as it completes.
    void produce()
    {
        // parts() may read whole parts through the shared ZipPart, so it runs before any part is
        // opened for streaming.
        if (!m_listed) {
            m_parts = parts();
            m_listed = true;
        }
        if (!m_inPart) {
            if (m_nextPart >= m_parts.size()) {
                m_done = true;
                return;
            }
            const QString part = m_parts[m_nextPart];
            // partBegins runs before the part is opened. A listed part missing from the zip
            // therefore still gets its separator, but no text.
            partBegins(m_nextPart++);
            if (!m_part.open(part))
                return;
            m_inPart = true;
            // The reader is reset for each part. Subclasses compare tags as the literal prefixed
            // names that qualifiedName() returns.
            m_xml.clear();
            m_xml.setNamespaceProcessing(false);
        }
        const QByteArray block = m_part.read();
        // The limit applies to the decompressed bytes of one part. With maxHeldBytes at 256 MiB, a
        // part that passes 1 GiB throws.
        if (m_part.bytesOut() > m_limits.maxHeldBytes * 4)
            throw PlatformError(m_name + QStringLiteral(": a part expands too far; passed over"));
        // An empty block ends the part, and the next produce() begins the next one.
        if (block.isEmpty()) {
            m_inPart = false;
            return;
        }
        m_xml.addData(block);
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.hasError())
                break;
            token(m_xml);
        }
        // A premature end only means the block stopped mid-document; parsing resumes when the next
        // block is added.
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            throw PlatformError(m_name + QStringLiteral(": ") + m_xml.errorString());
    }

    QByteArray m_zip;
    QString m_name;
    ExpansionLimits m_limits;
    ZipPart m_part;
    QXmlStreamReader m_xml;
    QStringList m_parts;
    qsizetype m_nextPart = 0;
    bool m_listed = false;
    bool m_inPart = false;
    bool m_done = false;
    QByteArray m_text;
    qsizetype m_given = 0;
};

// The relationship targets of a part's .rels, by id, as paths within the zip (folder is the part's folder).
QHash<QString, QString> relationships(const QByteArray& rels, const QString& folder)
{
    QHash<QString, QString> targets;
    // Missing or malformed .rels data just yields fewer entries, or none, since reading stops at
    // the first error.
    QXmlStreamReader xml(rels);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        // A Target starting with "/" is taken from the zip's root without its slash; any other is
        // relative to folder. With folder "ppt/", "slides/slide1.xml" becomes
        // "ppt/slides/slide1.xml". If an Id repeats, the last target wins.
        const QString target = xml.attributes().value(QLatin1StringView("Target")).toString();
        targets.insert(xml.attributes().value(QLatin1StringView("Id")).toString(),
                       target.startsWith(QLatin1Char('/')) ? target.mid(1) : folder + target);
    }
    return targets;
}

// The parts a listing part names, in its order (a presentation's slides, a workbook's sheets): each element's
// r:id looked up in the listing part's relationships. folder holds the listing part and ends in "/".
QStringList partsInOrder(ZipPart& zip, qsizetype maxHeldBytes, const QString& folder, const QString& listing,
                         QStringView element)
{
    // The .rels file sits in _rels beside the listing: "ppt/" and "presentation.xml" give
    // "ppt/_rels/presentation.xml.rels". Both parts are read whole through zip, so this must not
    // run while zip is streaming a part.
    const QHash<QString, QString> targets = relationships(
        zip.readWhole(folder + QStringLiteral("_rels/") + listing + QStringLiteral(".rels"), maxHeldBytes), folder);
    QStringList parts;
    QXmlStreamReader xml(zip.readWhole(folder + listing, maxHeldBytes));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.qualifiedName() == element)
            parts << targets.value(xml.attributes().value(QLatin1StringView("r:id")).toString());
    // An r:id with no relationship looks up an empty path, and those are dropped here, so only
    // resolved parts are kept.
    parts.removeAll(QString());
    return parts;
}

// Word: the body (headers and footers, which repeat on every page, are left out). A table's row is a line of
// tab-separated cells, a cell's paragraphs joined by a space.
class WordText final : public XmlPartsText {
public:
    using XmlPartsText::XmlPartsText;

protected:
    // Only the main body part is listed.
    QStringList parts() override { return {QStringLiteral("word/document.xml")}; }
    void token(QXmlStreamReader& xml) override
    {
        const QStringView tag = xml.qualifiedName();
        if (xml.isStartElement()) {
            if (tag == u"w:t") {
                m_inText = true;
            } else if (tag == u"w:r") {
                m_inRun = true;
            } else if (m_inRun && tag == u"w:tab") {
                append('\t');
            } else if (m_inRun && (tag == u"w:br" || tag == u"w:cr")) {
                // Inside a table a break becomes a space, so the row stays on one line.
                append(m_rows > 0 ? ' ' : '\n');
            } else if (tag == u"w:tr") {
                // m_rows counts the rows still open, so in nested tables it stays above zero until
                // the outermost row ends.
                ++m_rows;
                m_cells = 0;
            } else if (tag == u"w:tc") {
                // A tab goes before every cell except the row's first.
                if (m_cells++ > 0)
                    append('\t');
                m_paragraphsInCell = 0;
            } else if (tag == u"w:p" && m_rows > 0 && m_paragraphsInCell++ > 0) {
                append(' ');
            }
        } else if (xml.isEndElement()) {
            if (tag == u"w:t") {
                m_inText = false;
            } else if (tag == u"w:r") {
                m_inRun = false;
            } else if (tag == u"w:p" && m_rows == 0) {
                append('\n');
            } else if (tag == u"w:tr") {
                --m_rows;
                append('\n');
            }
        } else if (xml.isCharacters() && m_inText) {
            // Only characters inside w:t count as text; other character data, such as whitespace
            // between tags, is dropped.
            append(xml.text());
        }
    }

private:
    bool m_inText = false;
    bool m_inRun = false;
    int m_rows = 0;  // table rows the text is in
    int m_cells = 0; // cells begun in the row
    int m_paragraphsInCell = 0;
};

// PowerPoint: the slides in their order, each slide's paragraphs as lines.
class SlidesText final : public XmlPartsText {
public:
    using XmlPartsText::XmlPartsText;

protected:
    // Slides come in the order of p:sldId in presentation.xml, resolved through its relationships.
    QStringList parts() override
    {
        return partsInOrder(zip(), limits().maxHeldBytes, QStringLiteral("ppt/"), QStringLiteral("presentation.xml"),
                            u"p:sldId");
    }
    // A form feed goes before every listed slide after the first, even one missing from the zip.
    void partBegins(int index) override
    {
        if (index > 0)
            append('\f');
    }
    void token(QXmlStreamReader& xml) override
    {
        const QStringView tag = xml.qualifiedName();
        if (xml.isStartElement()) {
            if (tag == u"a:t")
                m_inText = true;
            else if (tag == u"a:br")
                append('\n');
        } else if (xml.isEndElement()) {
            if (tag == u"a:t")
                m_inText = false;
            else if (tag == u"a:p")
                append('\n');
        } else if (xml.isCharacters() && m_inText) {
            append(xml.text());
        }
    }

private:
    bool m_inText = false;
};

// The column of a cell reference ("C7" gives 2), from 0; -1 when there is none.
int columnOf(QStringView reference)
{
    // Letters are read as bijective base 26, and reading stops at the first non-letter. "C7" gives
    // 3, less one is 2; "AA1" gives 1*26+1 = 27, so 26.
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
    return i == 0 ? -1 : column - 1;
}

// Excel: the sheets in the workbook's order, each row a line of tab-separated cells.
class SheetText final : public XmlPartsText {
public:
    using XmlPartsText::XmlPartsText;

protected:
    // Shared strings must be loaded before any sheet cell refers to them. Both reads use the
    // shared ZipPart before streaming starts.
    QStringList parts() override
    {
        readSharedStrings();
        return partsInOrder(zip(), limits().maxHeldBytes, QStringLiteral("xl/"), QStringLiteral("workbook.xml"),
                            u"sheet");
    }
    void partBegins(int index) override
    {
        if (index > 0)
            append('\f');
    }
    void token(QXmlStreamReader& xml) override
    {
        const QStringView tag = xml.qualifiedName();
        if (xml.isStartElement()) {
            if (tag == u"row") {
                m_column = 0;
            } else if (tag == u"c") {
                // A tab before each cell but the first, and one for each column left out before it.
                const int column = columnOf(xml.attributes().value(QLatin1StringView("r")));
                // A missing reference (-1), or one behind the current column, places the cell at
                // the current column, so cells never move left.
                const int at = column < m_column ? m_column : column;
                // After cell B, m_column is 2; the next cell, D (3), gets one separating tab plus
                // 3-2 = 1 for the gap, so C stays empty. A row whose first cell is B gets 0+1 tab.
                m_row.append(QString((m_cellsInRow > 0 ? 1 : 0) + at - m_column, QLatin1Char('\t')));
                m_column = at;
                // t says how to read the value: s is a shared-string index, b a boolean, and
                // anything else is written as found.
                m_type = xml.attributes().value(QLatin1StringView("t")).toString();
                m_value.clear();
                ++m_cellsInRow;
            } else if (tag == u"v" || tag == u"t") {
                // v holds a stored value and t the text of an inline string; both collect into
                // m_value.
                m_inValue = true;
            }
        } else if (xml.isEndElement()) {
            if (tag == u"v" || tag == u"t") {
                m_inValue = false;
            } else if (tag == u"c") {
                if (m_type == u"s") {
                    // An index outside the list gives an empty string.
                    m_row.append(m_shared.value(m_value.toInt()));
                } else if (m_type == u"b") {
                    m_row.append(m_value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                } else {
                    m_row.append(m_value);
                }
                // The next cell's gap is measured from the column after this one.
                ++m_column;
            } else if (tag == u"row") {
                // The row is held until it ends, then written as one line.
                m_row.append(QLatin1Char('\n'));
                append(m_row);
                m_row.clear();
                m_cellsInRow = 0;
            }
        } else if (xml.isCharacters() && m_inValue) {
            m_value.append(xml.text());
        }
    }

private:
    void readSharedStrings()
    {
        // If the part is missing, the list stays empty and every shared index reads as empty.
        QXmlStreamReader xml(zip().readWhole(QStringLiteral("xl/sharedStrings.xml"), limits().maxHeldBytes));
        QString item;
        bool inText = false;
        int phonetic = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            const QStringView tag = xml.qualifiedName();
            if (xml.isStartElement()) {
                if (tag == u"si")
                    item.clear();
                else if (tag == u"rPh")
                    ++phonetic;
                else if (tag == u"t")
                    inText = phonetic == 0;
            } else if (xml.isEndElement()) {
                if (tag == u"si")
                    m_shared << item;
                else if (tag == u"rPh")
                    --phonetic;
                else if (tag == u"t")
                    inText = false;
            } else if (xml.isCharacters() && inText) {
                item.append(xml.text());
            }
        }
    }

    QStringList m_shared;
    QString m_row;
    QString m_type;
    QString m_value;
    int m_column = 0;
    int m_cellsInRow = 0;
    bool m_inValue = false;
};

// OpenDocument text, spreadsheet or presentation: content.xml, paragraphs as lines, table rows as lines of
// tab-separated cells, each sheet or slide after the first after a form feed.
class OpenDocumentText final : public XmlPartsText {
public:
    using XmlPartsText::XmlPartsText;

protected:
    // Only content.xml is read.
    QStringList parts() override { return {QStringLiteral("content.xml")}; }
    void token(QXmlStreamReader& xml) override
    {
        const QStringView tag = xml.qualifiedName();
        if (xml.isStartElement()) {
            if (tag == u"table:table-row") {
                m_cells.clear();
            } else if (tag == u"table:table-cell" || tag == u"table:covered-table-cell") {
                ++m_cellDepth;
                m_cell.clear();
                bool ok = false;
                // A missing or non-numeric repeat count means one cell.
                const int repeated =
                    xml.attributes().value(QLatin1StringView("table:number-columns-repeated")).toInt(&ok);
                m_repeated = ok ? repeated : 1;
                m_paragraphsInCell = 0;
            } else if (tag == u"text:p" || tag == u"text:h") {
                ++m_paragraphDepth;
                // Paragraphs after a cell's first are joined to it by a space.
                if (m_cellDepth > 0 && m_paragraphsInCell++ > 0)
                    m_cell.append(QLatin1Char(' '));
            } else if (tag == u"text:s") {
                bool ok = false;
                const int count = xml.attributes().value(QLatin1StringView("text:c")).toInt(&ok);
                // text:s stands for text:c spaces, kept between 1 and 1000; without a valid count
                // it is one space.
                put(QString(ok ? std::clamp(count, 1, 1000) : 1, QLatin1Char(' ')));
            } else if (tag == u"text:tab") {
                put(QStringLiteral("\t"));
            } else if (tag == u"text:line-break") {
                put(QStringLiteral("\n"));
            } else if (tag == u"draw:page" || (tag == u"table:table" && m_cellDepth == 0)) {
                if (m_pages++ > 0)
                    append('\f');
            }
        } else if (xml.isEndElement()) {
            if (tag == u"table:table-cell" || tag == u"table:covered-table-cell") {
                // At most 1000 copies are added, and a repeat count of zero or less adds no cell.
                --m_cellDepth;
                // Empty cells repeated to the sheet's edge are not written; a few left of a written one are.
                for (int i = 0; i < std::min(m_repeated, 1000); ++i)
                    m_cells << m_cell;
            } else if (tag == u"table:table-row") {
                // Trailing empty cells are trimmed, so a row holding only empty cells writes no
                // line at all.
                while (!m_cells.isEmpty() && m_cells.last().isEmpty())
                    m_cells.removeLast();
                if (!m_cells.isEmpty()) {
                    append(m_cells.join(QLatin1Char('\t')));
                    append('\n');
                }
            } else if (tag == u"text:p" || tag == u"text:h") {
                --m_paragraphDepth;
                // Paragraphs inside a cell stay within the cell; all others end a line.
                if (m_cellDepth == 0)
                    append('\n');
            }
        } else if (xml.isCharacters() && m_paragraphDepth > 0) {
            // Character data outside paragraphs, such as whitespace between elements, is dropped.
            put(xml.text());
        }
    }

private:
    // While inside a cell, text goes to the cell so the row can be trimmed and joined when it
    // ends; otherwise it goes straight to the output.
    void put(QStringView text)
    {
        if (m_cellDepth > 0)
            m_cell.append(text);
        else
            append(text);
    }

    QString m_cell;
    QStringList m_cells;
    int m_paragraphDepth = 0;
    int m_cellDepth = 0;
    int m_repeated = 1;
    int m_paragraphsInCell = 0;
    int m_pages = 0;
};

// poppler writes its complaints to standard error unless told otherwise: a broken PDF is reported once, by
// the reader.
void quietPoppler(const std::string&, void*) {}

// poppler's global state is not safe for documents opened on several threads at once.
std::mutex& popplerLock()
{
    // A function-local static, created once on first use. Every PdfText shares it for loading and
    // for each page.
    static std::mutex lock;
    return lock;
}

// A PDF's text, page by page.
class PdfText final : public ByteSource {
public:
    // Loading, the password check and installing the silent handler all happen under the poppler
    // lock, and the handler is installed only once per process.
    PdfText(QByteArray whole, const QString& name)
        : m_whole(std::move(whole))
        , m_name(name)
    {
        std::lock_guard lock(popplerLock());
        static std::once_flag quiet;
        std::call_once(quiet, [] { poppler::set_debug_error_function(quietPoppler, nullptr); });
        // The document is loaded from m_whole's bytes, kept as a member for as long as m_document
        // lives. m_whole is declared first, so it is destroyed last.
        m_document.reset(poppler::document::load_from_raw_data(m_whole.constData(), static_cast<int>(m_whole.size())));
        if (!m_document)
            throw PlatformError(m_name + QStringLiteral(": not a PDF that can be read"));
        if (m_document->is_locked())
            throw PlatformError(m_name + QStringLiteral(": the PDF needs a password; passed over"));
        m_pages = m_document->pages();
    }

    // Makes one page's text only when the previous page is fully given. Unlike XmlPartsText, it
    // returns short counts mid-document, and 0 only after the last page.
    qsizetype read(char* buffer, qsizetype size) override
    {
        while (m_given == m_text.size() && m_page < m_pages) {
            // The lock is held per page, so documents on other threads interleave page by page.
            std::lock_guard lock(popplerLock());
            std::unique_ptr<poppler::page> page(m_document->create_page(m_page));
            m_text.clear();
            m_given = 0;
            // The separator goes in first, so it survives even when the page cannot be made or has
            // no text.
            if (m_page > 0)
                m_text.append('\f');
            ++m_page;
            // A page poppler cannot create yields only its form feed (nothing at all for the first
            // page), and the loop moves on.
            if (!page)
                continue;
            const poppler::byte_array utf8 =
                page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
            m_text.append(utf8.data(), static_cast<qsizetype>(utf8.size()));
            // poppler ends each page with a form feed of its own; the pages' separators are ours.
            while (m_text.endsWith('\f') && m_text.size() > (m_page > 1 ? 1 : 0))
                m_text.chop(1);
            // Each page ends in a line feed unless it is empty or only the separator. Page 2 as
            // "\fabc\f" is chopped to "\fabc", then becomes "\fabc\n"; an empty page 2 stays "\f".
            if (!m_text.isEmpty() && !m_text.endsWith('\n') && !m_text.endsWith('\f'))
                m_text.append('\n');
        }
        const qsizetype got = std::min(size, m_text.size() - m_given);
        std::memcpy(buffer, m_text.constData() + m_given, static_cast<size_t>(got));
        m_given += got;
        return got;
    }

private:
    QByteArray m_whole;
    QString m_name;
    std::unique_ptr<poppler::document> m_document;
    int m_pages = 0;
    int m_page = 0;
    QByteArray m_text;
    qsizetype m_given = 0;
};
} // namespace

// Each reader takes ownership of the whole document. The PDF reader is given no ExpansionLimits,
// and a kind that is not a document throws.
std::unique_ptr<ByteSource> documentText(InputKind kind, QByteArray whole, const QString& name,
                                         const ExpansionLimits& limits)
{
    switch (kind) {
    case InputKind::Word:
        return std::make_unique<WordText>(std::move(whole), name, limits);
    case InputKind::Sheet:
        return std::make_unique<SheetText>(std::move(whole), name, limits);
    case InputKind::Slides:
        return std::make_unique<SlidesText>(std::move(whole), name, limits);
    case InputKind::OpenDocument:
        return std::make_unique<OpenDocumentText>(std::move(whole), name, limits);
    case InputKind::Pdf:
        return std::make_unique<PdfText>(std::move(whole), name);
    default:
        throw PlatformError(name + QStringLiteral(": not a document"));
    }
}
