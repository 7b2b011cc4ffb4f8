// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef DISTANCEALERT_H
#define DISTANCEALERT_H

#include "intel/intelreader.h"
#include "speech/alert.h"

#include <QList>
#include <QString>

class CharacterReach;
class Locations;
class StarMap;

// What may be said when a chat line reports systems near the player's characters: for each such
// system, its alert. Which of them is said, and when, is speech's (AlertQueue), which also orders
// them, nearest first.
//
// Its rules:
// - Nothing is said of a line that one of the player's own characters wrote, nor of a system that
//   the line clears or asks about.
// - Each system that the line reports within range of a located character (for a short form:
//   among the systems within range, IntelReader) has an alert, in the order the line names them.
//   It is measured from the nearest character, the first located on a tie, and says, each after a
//   comma:
//   - the system, as the map spells it;
//   - its distance: "in system", "1 jump" or "<n> jumps", with " from <character>" after it where
//     two or more characters have a location;
//   - what the line says was seen there (Sighting), where it says anything.
//   "Sobaseki, 1 jump, 3 hostiles, Sabre"; "Urlen, 2 jumps from Ivo Renn, 5 Loki".
class DistanceAlert
{
public:
    // The map, the locations and the reach must outlive the alert.
    DistanceAlert(const StarMap &map, const Locations &locations, const CharacterReach &reach)
        : map(map)
        , locations(locations)
        , reach(reach)
    { }

    QList<Alert> alertsFor(const IntelReader::Reading &reading) const;
    // A distance as an alert says it: "in system", "1 jump", "3 jumps".
    static QString spokenDistance(int jumps);

private:
    const StarMap &map;
    const Locations &locations;
    const CharacterReach &reach;
};

#endif // DISTANCEALERT_H
