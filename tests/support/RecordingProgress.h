#pragma once
// A progress display that keeps every value and text it is given, in order, as "value 20" / "text Done.".

#include "kernel/ProgressDisplay.h"

#include <QStringList>

class RecordingProgress final : public ProgressDisplay {
public:
    void setProgressValue(int value) override
    {
        this->value = value;
        states << QStringLiteral("value ") + QString::number(value);
    }
    void setProgressText(const QString& text) override
    {
        this->text = text;
        states << QStringLiteral("text ") + text;
    }

    QStringList states;
    int value = 0;
    QString text = QStringLiteral("Progress Bar");
};
