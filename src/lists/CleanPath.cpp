#include "lists/CleanPath.h"

#include "lists/IndexedRowList.h"

namespace {
constexpr QChar kSeparator = QLatin1Char('/');

// Every pair of neighbouring separators becomes one; the scan resumes after the pair, so pairs never
// overlap.
QString collapsePairs(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        result.append(text[i]);
        if (text[i] == kSeparator && i + 1 < text.size() && text[i + 1] == kSeparator)
            ++i;
    }
    return result;
}
} // namespace

QString cleanPath(const QString& path)
{
    if (!path.startsWith(kSeparator))
        return collapsePairs(path);
    qsizetype first = 0;
    while (first < path.size() && path[first] == kSeparator)
        ++first;
    return kSeparator + collapsePairs(QStringView(path).mid(first));
}

bool listContainsText(const IndexedRowList& list, const QString& text)
{
    return list.containsText(text);
}
