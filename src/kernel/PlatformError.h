#pragma once
// The one error type that platform calls and core routines throw. It carries the description that the
// common error report shows; the step runner of kernel/Steps.h catches it.

#include <exception>
#include <QString>

class PlatformError : public std::exception {
public:
    explicit PlatformError(QString description)
        : m_description(std::move(description))
        , m_utf8(m_description.toUtf8())
    {
    }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

// The description of any exception a step may throw, in the words the error report shows.
QString describeException(const std::exception& error);
