#include "support/QuarrowProcess.h"

#include "support/PrivateHome.h"

#include <QDebug>
#include <QProcess>
#include <QProcessEnvironment>

ProcessOutcome runQuarrow(const QStringList& arguments, const QString& workingDirectory, const QString& home,
                          const QString& firstOnPath)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a display the window could not open; the command line must not need one.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")); // system error texts in English
    environment = withPrivateHome(environment, home);
    if (!firstOnPath.isEmpty())
        environment.insert(QStringLiteral("PATH"),
                           firstOnPath + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(QUARROW_BINARY), arguments);
    ProcessOutcome outcome;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning() << "quarrow did not finish normally:" << process.errorString();
        return outcome;
    }
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    outcome.status = process.exitCode();
    return outcome;
}

QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}
