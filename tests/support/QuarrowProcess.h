#pragma once
// Runs the real quarrow program as a user would from a shell, with settings kept in a private home folder,
// no display and English system texts, and gives back what it printed and its exit status.

#include <initializer_list>
#include <QByteArray>
#include <QString>
#include <QStringList>

struct ProcessOutcome {
    QByteArray out;
    QByteArray err;
    int status = -1; // -1: the program did not finish on its own (timed out or crashed)
};

// firstOnPath, when given, is searched for programs before the usual PATH (for stand-in programs).
ProcessOutcome runQuarrow(const QStringList& arguments, const QString& workingDirectory, const QString& home,
                          const QString& firstOnPath = {});

// Arguments written as plain C strings (UTF-8).
QStringList strings(std::initializer_list<const char*> texts);
