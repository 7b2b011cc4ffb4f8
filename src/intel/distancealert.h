// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef DISTANCEALERT_H
#define DISTANCEALERT_H

#include "intel/intelreader.h"

#include <QHash>
#include <QString>

#include <chrono>

class CharacterReach;
class StarMap;

// What is said when a chat line reports a system near one of the player's characters.
//
// Its rules:
// - Nothing is said of a line that one of the player's own characters wrote, nor of a system that
//   the line clears or asks about.
// - Of the systems that the line reports, those within range of a located character count (for a
//   short form: among the systems within range, IntelReader), and the nearest one that was not
//   said lately is said, the first named on a tie, with its distance from the nearest character,
//   the first located on a tie: "<System>, in system", "<System>, 1 jump" or "<System>, <n>
//   jumps", the name as the map spells it; where two or more characters have a location,
//   " from <character>" follows.
// - A system said is not said again within repeatInterval, unless it is nearer now than it was
//   then: a character that jumped towards it hears it again at once.
class DistanceAlert
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds repeatInterval{60};

    // The map and the reach must outlive the alert.
    DistanceAlert(const StarMap &map, const CharacterReach &reach)
        : map(map)
        , reach(reach)
    { }

    // What to say for the reading, or an empty text; a text given counts as said at now.
    QString textFor(const IntelReader::Reading &reading, Clock::time_point now);

private:
    struct Said
    {
        Clock::time_point at;
        int jumps;
    };

    const StarMap &map;
    const CharacterReach &reach;
    QHash<int, Said> lastSaid;
};

#endif // DISTANCEALERT_H
