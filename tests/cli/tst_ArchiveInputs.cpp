// "quarrow extract -z" over compressed files, archives (nested too) and documents, made when the test runs:
// Python's gzip, bz2, lzma, zipfile and tarfile write most of them, libarchive's writer the zstd, lz4 and 7z
// ones. Each case names the files given and the exact output expected, so member names are checked in every
// output format; hostile archives are checked for one report each, the exit status, and the rows of the
// sound files given beside them.

#include "support/QuarrowProcess.h"
#include "support/TestFiles.h"

#include <archive.h>
#include <archive_entry.h>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The bomb: a zip of 10 zips of 10 members each this large, which deflate to about a thousandth.
#ifdef QUARROW_SANITIZED
constexpr int kBombMemberBytes = 4 << 20;
#else
// 20 << 20 is 20 MiB, so the 100 inner members would expand to 2,000 MiB in all; sanitized builds
// use 4 << 20, 4 MiB. The value reaches the fixture script as BOMB_MEMBER_BYTES.
constexpr int kBombMemberBytes = 20 << 20;
#endif

// Writes data as one compressed stream (filter) or as a 7z archive holding it as member, by libarchive.
void writeByLibarchive(const QString& path, const char* member, const QByteArray& data, int filter, bool sevenZip)
{
    // The raw format writes one entry's data with no archive structure around it, so with a filter
    // the file is just that compressed stream and the member name is not stored; the 7-Zip format
    // keeps the name as a member.
    archive* writer = archive_write_new();
    if (sevenZip)
        archive_write_set_format_7zip(writer);
    else
        archive_write_set_format_raw(writer);
    // The 7z caller passes ARCHIVE_FILTER_NONE, because 7-Zip's compression is part of the format
    // itself.
    if (filter != ARCHIVE_FILTER_NONE)
        archive_write_add_filter(writer, filter);
    QCOMPARE(archive_write_open_filename(writer, path.toUtf8().constData()), ARCHIVE_OK);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, member);
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The entry's size is declared before its header is written, and the data write below must
    // return exactly data.size() bytes.
    archive_entry_set_size(entry, data.size());
    QCOMPARE(archive_write_header(writer, entry), ARCHIVE_OK);
    QCOMPARE(archive_write_data(writer, data.constData(), static_cast<size_t>(data.size())), data.size());
    archive_entry_free(entry);
    // Closing flushes the filter and finishes the file on disk; only after that is the writer
    // freed.
    QCOMPARE(archive_write_close(writer), ARCHIVE_OK);
    archive_write_free(writer);
}
} // namespace

class TestArchiveInputs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void outputs_data();
    void outputs();
    void hostile_data();
    void hostile();
    void bomb();

private:
    // Fixtures are made here once in initTestCase; every case runs with this folder as its working
    // folder and names files relative to it.
    QTemporaryDir m_dir;
    // Passed to each run as its home folder.
    QTemporaryDir m_home;
};

void TestArchiveInputs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The Python script writes most fixtures into m_dir; kBombMemberBytes reaches it through the
    // environment, so sanitized builds get smaller bomb members.
    const QByteArray made = runShell(
        u"BOMB_MEMBER_BYTES=%1 python3 %2"_s.arg(kBombMemberBytes).arg(QStringLiteral(QUARROW_ARCHIVE_FIXTURES)),
        m_dir.path());
    // runShell's result must be empty: any output from the script fails the setup.
    QCOMPARE(made, QByteArray());
    writeByLibarchive(m_dir.filePath(u"five.txt.zst"_s), "data", "alpha zstd\n", ARCHIVE_FILTER_ZSTD, false);
    writeByLibarchive(m_dir.filePath(u"six.txt.lz4"_s), "data", "alpha lz4\n", ARCHIVE_FILTER_LZ4, false);
    writeByLibarchive(m_dir.filePath(u"seven.7z"_s), "in/s.txt", "alpha 7z\n", ARCHIVE_FILTER_NONE, true);
    // folder/ holds one compressed file and one text file, plus a zip one level down, for the
    // folder-walk rows.
    QVERIFY(QDir(m_dir.path()).mkpath(u"folder/sub"_s));
    QVERIFY(QFile::copy(m_dir.filePath(u"reports.zip"_s), m_dir.filePath(u"folder/sub/reports.zip"_s)));
    QVERIFY(QFile::copy(m_dir.filePath(u"one.txt.gz"_s), m_dir.filePath(u"folder/one.txt.gz"_s)));
    QVERIFY(QFile::copy(m_dir.filePath(u"plain.txt"_s), m_dir.filePath(u"folder/plain.txt"_s)));
}

void TestArchiveInputs::outputs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("status");

    // Seven single-stream files, one per compression. The last has no extension to go by, so it
    // has to be recognised from its content.
    const QStringList compressed{u"one.txt.gz"_s,
                                 u"two.txt.bz2"_s,
                                 u"three.txt.xz"_s,
                                 u"four.txt.lzma"_s,
                                 u"five.txt.zst"_s,
                                 u"six.txt.lz4"_s,
                                 u"gzipped-without-extension"_s};
    // A compressed single file gives its rows under its own name, with no member in braces. \w+
    // stops at a space, so the last file's row ends with alpha by.
    QTest::newRow("compressed files give their content under their own name")
        << QStringList{u"-z"_s, u"-H"_s, u"-e"_s, u"alpha \\w+"_s} + compressed
        << QByteArray("one.txt.gz:alpha gzip\ntwo.txt.bz2:alpha bzip2\nthree.txt.xz:alpha xz\n"
                      "four.txt.lzma:alpha lzma\nfive.txt.zst:alpha zstd\nsix.txt.lz4:alpha lz4\n"
                      "gzipped-without-extension:alpha by\n")
        << 0;
    QTest::newRow("a plain file is as without -z")
        << strings({"-z", "-H", "-e", "alpha \\w+", "plain.txt"}) << QByteArray("plain.txt:alpha plain\n") << 0;
    // Archive members appear as archive{member}; stored.zip gives no row for this query.
    QTest::newRow("members of a zip, each a file of its own; a binary member skipped")
        << strings({"-z", "-H", "-e", "alpha r\\d", "reports.zip", "stored.zip"})
        << QByteArray("reports.zip{2024/r1.txt}:alpha r1\nreports.zip{2024/r2.txt}:alpha r2\n") << 0;
    // -m 1 counts per member, so both r1 and r2 are written even though they come from the same
    // zip.
    QTest::newRow("-m 1 holds for each member")
        << strings({"-z", "-H", "-m", "1", "--keep-duplicates", "-e", "alpha.*", "reports.zip"})
        << QByteArray("reports.zip{2024/r1.txt}:alpha r1\nreports.zip{2024/r2.txt}:alpha r2\n") << 0;
    // -l writes each matching member's name once, however many matches it has; tar members are
    // named in braces just as zip members are.
    QTest::newRow("-l names the members with a row")
        << strings({"-z", "-l", "-e", "alpha", "reports.zip", "stored.zip", "plain.tar"})
        << QByteArray("reports.zip{2024/r1.txt}\nreports.zip{2024/r2.txt}\nstored.zip{s.txt}\nplain.tar{t.txt}\n") << 0;
    // Each archive level adds a pair of braces, so c.txt, three levels down, is
    // bundle.tar.gz{inner.zip{deep.tar{c.txt}}}. The gzip member log.txt.gz is searched
    // decompressed under its own name. The order of the rows is compared exactly.
    QTest::newRow("nested archives, three levels down, and a compressed member")
        << strings({"-z", "-H", "-e", "alpha.*", "bundle.tar.gz"})
        << QByteArray("bundle.tar.gz{a.txt}:alpha in bundle\n"
                      "bundle.tar.gz{inner.zip{deep.tar{c.txt}}}:alpha three levels down\n"
                      "bundle.tar.gz{inner.zip{b.txt}}:alpha in inner\n"
                      "bundle.tar.gz{log.txt.gz}:alpha gzip member\n")
        << 0;
    QTest::newRow("7z") << strings({"-z", "-H", "-e", "alpha.*", "seven.7z"})
                        << QByteArray("seven.7z{in/s.txt}:alpha 7z\n") << 0;
    // Without -z the tar file's bytes are searched as they stand, and the row names the tar, not a
    // member.
    QTest::newRow("without -z a tar is searched as its bytes")
        << strings({"-H", "-e", "alpha in tar", "plain.tar"}) << QByteArray("plain.tar:alpha in tar\n") << 0;
    // The member's braced name fills the path field; groups is empty because the query has no
    // groups.
    QTest::newRow("json names the member")
        << strings({"-z", "--json", "-e", "alpha r2", "reports.zip"})
        << QByteArray("{\"path\":\"reports.zip{2024/r2.txt}\",\"line\":1,\"column\":1,\"query\":1,"
                      "\"text\":\"alpha r2\",\"groups\":[]}\n")
        << 0;
    QTest::newRow("csv names the member")
        << strings({"-z", "--csv", "-e", "alpha r2", "reports.zip"})
        << QByteArray("path,line,column,query,text\r\nreports.zip{2024/r2.txt},1,1,1,alpha r2\r\n") << 0;
    // With --table the heading holds path and then the query text, and each row holds the member's
    // name and its match.
    QTest::newRow("the table's path column names the member")
        << strings({"-z", "--table", "--csv", "-e", "alpha (r\\d)", "reports.zip"})
        << QByteArray("path,alpha (r\\d)\r\nreports.zip{2024/r1.txt},alpha r1\r\nreports.zip{2024/r2.txt},alpha r2\r\n")
        << 0;
    // In the C++ source, \n inside the pattern is a real line feed, so [^\n]+ takes each extracted
    // line whole and each row shows exactly one line of the document's text.
    QTest::newRow("Word: a paragraph is one line whatever its runs; a table row is a line of cells")
        << strings({"-z", "-H", "-e", "[^\n]+", "report.docx"})
        << QByteArray("report.docx:alpha split into runs\nreport.docx:second\tparagraph & more\n"
                      "report.docx:cell one\tcell two\n")
        << 0;
    QTest::newRow("a document in an archive is read as text")
        << strings({"-z", "-H", "-e", "alpha.*", "documents.zip"})
        << QByteArray("documents.zip{in/report.docx}:alpha split into runs\n") << 0;
    // 42 and TRUE, with one empty cell between them, are joined by two tabs; the line that starts
    // with a form feed begins the second sheet.
    QTest::newRow("Excel: sheets in the workbook's order, shared strings resolved, cells by tabs")
        << strings({"-z", "-H", "-e", "[^\n]+", "sheet.xlsx"})
        << QByteArray("sheet.xlsx:alpha name\t42\t\tTRUE\nsheet.xlsx:alpha rich\nsheet.xlsx:\fsecond sheet\n") << 0;
    QTest::newRow("OpenDocument text: headings and paragraphs, spans joined, spaces kept")
        << strings({"-z", "-H", "-e", "[^\n]+", "text.odt"})
        << QByteArray("text.odt:alpha heading\ntext.odt:alpha spanned text  spaced\n") << 0;
    // a1, two empty cells and then d1 give three tabs: the repeated empty cells still count as
    // that many cells.
    QTest::newRow("OpenDocument spreadsheet: rows of cells, repeated empty cells")
        << strings({"-z", "-H", "-e", "[^\n]+", "table.ods"})
        << QByteArray("table.ods:alpha a1\t\t\td1\ntable.ods:\falpha sheet two\n") << 0;
    QTest::newRow("PowerPoint: slides in the presentation's order")
        << strings({"-z", "-H", "-e", "[^\n]+", "slides.pptx"})
        << QByteArray("slides.pptx:alpha shown first\nslides.pptx:\falpha shown second\n") << 0;
    // The form feed between the pages opens the second page's line, as it does for sheets and
    // slides.
    QTest::newRow("PDF: the text of each page, a form feed between")
        << strings({"-z", "-H", "-e", "[^\n]+", "pages.pdf"})
        << QByteArray("pages.pdf:alpha page one\npages.pdf:\falpha page two\n") << 0;
    // --ext zip picks files by the archive's own name, and the .txt members inside it are still
    // searched.
    QTest::newRow("a folder walk takes archives in; --ext sees the archive's name")
        << strings({"-z", "-H", "--ext", "zip", "-e", "alpha r\\d", "folder"})
        << QByteArray("folder/sub/reports.zip{2024/r1.txt}:alpha r1\nfolder/sub/reports.zip{2024/r2.txt}:alpha r2\n")
        << 0;
    QTest::newRow("a folder walk with -z: compressed, archive and text files")
        << strings({"-z", "-H", "-e", "alpha \\w+", "folder"})
        << QByteArray("folder/one.txt.gz:alpha gzip\nfolder/plain.txt:alpha plain\n"
                      "folder/sub/reports.zip{2024/r1.txt}:alpha r1\nfolder/sub/reports.zip{2024/r2.txt}:alpha r2\n")
        << 0;
    // Without -z the .gz and .zip files in the folder give no rows, which leaves only plain.txt.
    QTest::newRow("a folder walk without -z skips them as binary")
        << strings({"-H", "-e", "alpha \\w+", "folder"}) << QByteArray("folder/plain.txt:alpha plain\n") << 0;
}

// Standard error is compared first and must be empty, so an unexpected report fails a case before
// its output is compared.
void TestArchiveInputs::outputs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    QFETCH(int, status);
    const ProcessOutcome outcome = runQuarrow(QStringList{u"extract"_s} + arguments, m_dir.path(), m_home.path());
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.status, status);
}

void TestArchiveInputs::hostile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("err");

    // Each row gives one input file and its expected report line; hostile() compares that line
    // without its final byte.
    QTest::newRow("a file that is not there")
        << u"missing.zip"_s << QByteArray("quarrow: File not found: missing.zip\n");
    QTest::newRow("truncated zip") << u"truncated.zip"_s
                                   << QByteArray("quarrow: truncated.zip{a.txt}: ZIP decompression failed\n");
    // Only the text up to the colon and space is checked, because hostile() drops the last
    // expected byte; whatever the decompressor adds after it is left free.
    QTest::newRow("corrupt gzip") << u"corrupt.gz"_s << QByteArray("quarrow: corrupt.gz: \n");
    QTest::newRow("a member with a password")
        << u"encrypted.zip"_s
        << QByteArray("quarrow: encrypted.zip{secret.txt}: encrypted (a password is needed); passed over\n");
    // As with corrupt.gz, only the member's name and the colon are fixed; the library's wording
    // after them is not.
    QTest::newRow("an unknown compression")
        << u"unknown-method.zip"_s << QByteArray("quarrow: unknown-method.zip{odd.txt}: \n");
    // The report names the whole chain of archives down to the one that is passed over.
    QTest::newRow("nested too deep")
        << u"too-deep.zip"_s
        << QByteArray("quarrow: too-deep.zip{z2.zip{z3.zip{z4.zip{z5.zip}}}}: an archive within more than 4 others; "
                      "passed over\n");
    QTest::newRow("a PDF that cannot be read")
        << u"not-a-pdf.pdf"_s << QByteArray("quarrow: not-a-pdf.pdf: not a PDF that can be read\n");
}

// Each hostile file is one report naming it (and its member), the sound file after it is still searched,
// and the exit status says something failed.
void TestArchiveInputs::hostile()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, err);
    // The hostile file comes first, with the sound plain.txt after it on the same command line.
    const ProcessOutcome outcome = runQuarrow(
        {u"extract"_s, u"-z"_s, u"-H"_s, u"-e"_s, u"alpha \\w+"_s, file, u"plain.txt"_s}, m_dir.path(), m_home.path());
    // Both sides drop their last byte, so the expected line feed is not compared and a report
    // expected to end at a colon matches whatever follows it on that line.
    QCOMPARE(outcome.err.left(err.size() - 1), err.left(err.size() - 1));
    // Exactly one line of standard error, so each hostile file is reported once.
    QCOMPARE(outcome.err.count('\n'), 1);
    // plain.txt must still be searched after the failure.
    QCOMPARE(outcome.out, QByteArray("plain.txt:alpha plain\n"));
    // Status 2 says that something failed, even though a row was written.
    QCOMPARE(outcome.status, 2);
}

// An expansion bomb is one report and passed over, and the rest of the run goes on: members that declare their
// sizes (text or binary zeros) are stopped before they expand, a compressed file as it expands.
void TestArchiveInputs::bomb()
{
    // The inputs are two zip bombs, one gzip bomb and then the sound plain.txt; reports come in
    // the order the files are given.
    const ProcessOutcome outcome = runQuarrow({u"extract"_s, u"-z"_s, u"-H"_s, u"-e"_s, u"alpha \\w+"_s, u"bomb.zip"_s,
                                               u"nul-bomb.zip"_s, u"zeros.txt.gz"_s, u"plain.txt"_s},
                                              m_dir.path(), m_home.path());
    QCOMPARE(outcome.out, QByteArray("plain.txt:alpha plain\n"));
    // One report for each of the three bombs.
    QCOMPARE(outcome.err.count('\n'), 3);
    // bomb.zip is given first, so its report opens standard error and names the inner zip and
    // member where it stopped.
    QVERIFY2(outcome.err.startsWith("quarrow: bomb.zip{inner0.zip{zeros"), outcome.err.constData());
    QVERIFY2(outcome.err.contains("\nquarrow: nul-bomb.zip{inner0.zip{nul"), outcome.err.constData());
    // The gzip is stopped while it expands, once its output is past 16 MiB and more than 200 times
    // its compressed size.
    QVERIFY2(outcome.err.contains("\nquarrow: zeros.txt.gz: expands to more than 200 times its size past 16 MiB"),
             outcome.err.constData());
    // At least one report carries this phrase.
    QVERIFY(outcome.err.contains("(an expansion bomb?)"));
    QCOMPARE(outcome.status, 2);
#ifndef QUARROW_SANITIZED
    // A second run measures peak resident memory on bomb.zip alone; sanitized builds leave it out.
    const MeasuredRun measured =
        runQuarrowMeasured({u"extract"_s, u"-z"_s, u"-e"_s, u"x"_s, u"bomb.zip"_s}, m_dir.path());
    QCOMPARE(measured.status, 2);
    // 200 * 1024 KiB is 200 MiB, a tenth of the 2,000 MiB the members would expand to, so the
    // members cannot have been held whole; the peak is printed on failure.
    QVERIFY2(measured.peakRssKiB < 200 * 1024, QByteArray::number(qint64(measured.peakRssKiB)).constData());
#endif
}

QTEST_GUILESS_MAIN(TestArchiveInputs)
#include "tst_ArchiveInputs.moc"
