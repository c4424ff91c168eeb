#pragma once
// The sample files that ship in the "Samples" folder beside the program: their list is taken once at
// start-up and kept scrambled in the setting "Snapshot", and "Load Sample/Example Files" puts them into the
// file list together with one example query, then offers to open the folder through the desktop shell.

#include "kernel/Services.h"

#include <QString>
#include <QStringList>

class IndexedRowList;

// The query that the sample button adds: the first word of each sentence.
inline constexpr char16_t kSampleQuery[] = u"(^|([\\.!\\?] +))([a-zA-Z]+)";

QString sampleFolderQuestion();
// The plain message when no program could open the sample folder.
QString folderNotOpenedMessage(const QString& folder);

// The usable files of a folder (regular files, hidden ones included) by bare name, sorted by name without
// regard to case; none when the folder is missing or empty.
QStringList listSampleFileNames(const QString& folder);

class SampleFiles {
public:
    explicit SampleFiles(Services services);

    // The "Samples" folder: the first of the data folders that holds one.
    QString samplesFolder() const;
    // The key of the stored list: the setting "ScrambleKey", "marigold" when absent or empty.
    QString scrambleKey() const;

    // Start-up: builds and stores the list while "Snapshot" is absent or empty; a stored list is kept.
    void storeSampleListWhenEmpty();
    // Stores the full paths of the sample files, joined with "|" and scrambled, as "Snapshot".
    void saveSampleListSetting();
    // Appends every stored sample path that exists and is not listed yet, then asks whether to open the folder.
    // A failure ends it; the caller's error report names it.
    void loadSampleFiles(IndexedRowList& list);
    // "Load Sample/Example Files": the files, then the example query when the query list lacks it. The query
    // list is not stored.
    void loadSamples(IndexedRowList& files, IndexedRowList& queries);

private:
    Services m_services;
};
