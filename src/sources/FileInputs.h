#pragma once
// The inputs one listed file gives when reading inside archives and documents is on: a text file is its own
// one input; a compressed file gives its content; an archive gives each member that is a file, one after the
// other, named "archive.zip{dir/member.txt}" (within nested archives "a.zip{b.tar{c.txt}}"); a document
// (Word, spreadsheet, presentation, OpenDocument, EPUB, PDF) gives its text. Everything is read as a stream,
// in the order it is stored, with the limits of ExpansionLimits.
//
// The steps throw PlatformError with a description that names the file, and the member where there is one;
// after a failed next() the caller goes on with next(), which passes over what failed.
//
// Collaborators: InputFile (the listed file), libarchive, DocumentText (a document's text).

#include "io/InputFile.h"
#include "sources/ByteSource.h"
#include "sources/ExpansionLimits.h"

#include <memory>
#include <QString>
#include <vector>

class FileInputs {
public:
    explicit FileInputs(ExpansionLimits limits = {});
    ~FileInputs();
    FileInputs(const FileInputs&) = delete;
    FileInputs& operator=(const FileInputs&) = delete;

    // Opening the listed file, as InputFile does: tryOpen() first, and only where it fails checkFile() and
    // open(), which throw the reason.
    bool tryOpen(const QString& path);
    void checkFile(const QString& path);
    void open(const QString& path);
    // Reads the file's first bytes and tells what it holds; throws when they cannot be read.
    void start();

    // Moves to the next input; false when there are no more. Throws when an input cannot be read (the
    // description names it); the next call goes on after it.
    bool next();
    // The input's name: the listed path for the file itself, its content or a document's text; path{member}
    // for a member of an archive.
    const QString& name() const { return m_name; }
    // Whether the input is a member of an archive, which a front end names as such; such a member is
    // searched only when it is text, as a folder's files are.
    bool isMember() const { return m_member; }
    // The input's bytes, valid until the next call of next().
    ByteSource& bytes() { return *m_current; }

    struct Level;

private:
    // closing: the braces that end name (see Level).
    void pushArchive(ByteSource& bytes, const QString& name, int closing, bool compressed);
    void popArchive();
    bool nextMember();
    // The input in bytes, of the given name (ended by closing braces), whose first bytes are known: a plain
    // one is given as it is, a compressed file or an archive is entered, a document is read as text. False
    // when it was entered. kindName: the name that tells a document's kind; depth: the archives it is in.
    bool take(ByteSource& bytes, const QByteArray& firstBytes, const QString& name, int closing, QStringView kindName,
              bool member, int depth);

    ExpansionLimits m_limits;
    QString m_path;
    InputFile m_file;
    std::unique_ptr<FileBytes> m_fileBytes;
    std::unique_ptr<PeekedBytes> m_peeked;
    std::vector<std::unique_ptr<Level>> m_levels;
    std::unique_ptr<ByteSource> m_document; // the text of the document being read
    bool m_started = false;
    bool m_plainGiven = false;
    bool m_abandoned = false; // an expansion limit was passed: the file gives nothing more
    qint64 m_declared = 0;    // the sizes the members read so far declare, in all
    ByteSource* m_current = nullptr;
    QString m_name;
    bool m_member = false;
};
