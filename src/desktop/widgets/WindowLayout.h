#pragma once
// What both windows' layouts are given in: positions in twips (15 to a pixel at 96 dots per inch) and
// bold Arial fonts.

#include <QFont>
#include <QString>

constexpr int twips(int value)
{
    return value / 15;
}

inline QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}
