// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef JUMPBRIDGES_H
#define JUMPBRIDGES_H

#include <QList>
#include <QString>
#include <QStringView>

class StarMap;

// The jump bridges of the player's alliance, from a list as players paste it out of their
// alliance's tools (jumpbridges.txt): "1DQ1-A @ 4-1 » 8QT-H4 @ 2-3", "1DQ1-A <-> 8QT-H4".
//
// Its rules:
// - One bridge a line, between systems that the line names by their whole names, in any letter
//   case. "#" starts a comment that runs to the end of the line; the word after an "@" (a planet
//   and moon, "4-1") is no system's name.
// - Where the line holds a separator ("»", "<->", "-->", "->", "<>" or "="; the first one, the
//   longest where several begin at one place), each end is the name nearest to it on its side, so
//   that words before or after the bridge ("Access list: 1DQ1-A » 8QT-H4") count for nothing.
//   Without one, the first two names of the line are the ends.
// - A line without two such ends is skipped, unless it holds nothing but blanks and a comment; the
//   other lines count all the same.
class JumpBridges
{
public:
    struct Bridge
    {
        int from;
        int to;
    };
    struct SkippedLine
    {
        int number; // from 1
        QString text;
    };

    static JumpBridges parse(QStringView list, const StarMap &map);

    QList<Bridge> bridges;
    QList<SkippedLine> skipped;
};

#endif // JUMPBRIDGES_H
