/*
 * Gets XML entries out of an .xlsx file by running unzip -p and reads them with QXmlStreamReader.
 * cellTexts looks values up in the list sharedStrings builds, and both pass inline and shared
 * texts through decodeCellEscapes. An entry that cannot be read becomes empty XML, which yields an
 * empty list.
 */
#include "support/WorkbookReading.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

QByteArray unzipEntry(const QString& xlsx, const QString& entry)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, entry});
    // Thirty seconds without an end, or any non-zero exit, give an empty result.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

QStringList sharedStrings(const QString& xlsx)
{
    QStringList texts;
    QXmlStreamReader xml(unzipEntry(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    while (!xml.atEnd()) {
        // An si element may split its text into runs; IncludeChildElements joins their texts.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            texts << decodeCellEscapes(xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return texts;
}

QString decodeCellEscapes(const QString& stored)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString shown;
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = escape.globalMatch(stored);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Example: "a_x0041_b" gives "a", then 'A' from the hex digits 0041, then "b" appended
        // after the last match.
        shown += QStringView(stored).sliced(from, match.capturedStart() - from);
        shown += QChar(static_cast<char16_t>(match.captured(1).toUShort(nullptr, 16)));
        from = match.capturedEnd();
    }
    shown += QStringView(stored).sliced(from);
    return shown;
}

QStringList cellTexts(const QString& xlsx)
{
    const QStringList shared = sharedStrings(xlsx);
    QStringList texts;
    QXmlStreamReader xml(unzipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString type;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("c"))
            type = xml.attributes().value(QLatin1String("t")).toString();
        else if (xml.name() == QLatin1String("v"))
            texts << (type == QLatin1String("s") ? shared.value(xml.readElementText().toInt()) : xml.readElementText());
        else if (xml.name() == QLatin1String("is"))
            texts << decodeCellEscapes(xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return texts;
}
