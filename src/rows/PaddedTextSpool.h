#pragma once
// The rows of "quarrow extract --save" on their way to the padded-column text: the width of the column is
// only known once the last row is in, so the rows wait in a scratch file (no name, gone when the program
// ends however it ends) rather than in memory, and are padded on a second pass.

#include <QString>
#include <QStringView>
#include <string>

class QIODevice;

class PaddedTextSpool {
public:
    PaddedTextSpool() = default;
    ~PaddedTextSpool();
    PaddedTextSpool(const PaddedTextSpool&) = delete;
    PaddedTextSpool& operator=(const PaddedTextSpool&) = delete;

    // Makes the scratch file in folder. False, with error() set, when it cannot be made.
    bool open(const QString& folder, const QString& shownName);
    void add(QStringView row);
    // Writes the heading line and then every row, each padded to the column's width, closed by a tab and
    // CR LF. False, with error() set, when the scratch file or the device failed.
    bool writeTo(QIODevice& device, const QString& heading);
    const QString& error() const { return m_error; }

private:
    bool flushSpool();
    bool failWith(const QString& text);

    int m_fd = -1;
    QString m_shownName;
    std::string m_pending; // records not yet in the scratch file
    qsizetype m_width = 0;
    QString m_error;
};
