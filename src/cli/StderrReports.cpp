#include "cli/StderrReports.h"

#include <cstdio>

StderrFailures::StderrFailures(std::function<void()> beforeWrite)
    : m_beforeWrite(std::move(beforeWrite))
{
}

void StderrFailures::fail(const QString& text)
{
    ++m_count;
    if (m_beforeWrite)
        m_beforeWrite();
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = QStringLiteral("quarrow: ").toUtf8() + line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

StderrErrorReport::StderrErrorReport(StderrFailures& failures)
    : m_failures(failures)
{
}

void StderrErrorReport::report(const QString& description, const QString&, int)
{
    m_failures.fail(description);
}

StderrDialogs::StderrDialogs(StderrFailures& failures)
    : m_failures(failures)
{
}

MessageAnswer StderrDialogs::messageBox(const QString& text, MessageButtons buttons, MessageIcon, const QString&)
{
    m_failures.fail(text);
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

QString StderrDialogs::inputBox(const QString&, const QString&, const QString&)
{
    return {};
}

QStringList StderrDialogs::openFiles(const FileDialogSetup&)
{
    return {};
}

QString StderrDialogs::saveFile(const FileDialogSetup&)
{
    return {};
}

QString StderrDialogs::browseFolder(const QString&, const QString&)
{
    return {};
}
