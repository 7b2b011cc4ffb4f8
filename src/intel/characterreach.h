// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef CHARACTERREACH_H
#define CHARACTERREACH_H

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class Locations;
class StarMap;

// How far the player's located characters (Locations) are from the systems about them: for each
// character, the systems within the range and the jumps to them, over the map's gates and jump
// bridges.
//
// Its rules:
// - With the range off nothing is within range; with 0 a character's own system is.
// - A location that the map does not know still counts as a location, and reaches nothing.
// - nearest() is the character nearest to a system within range, the first located on a tie.
class CharacterReach
{
public:
    static constexpr int off = -1;

    // The map and the locations must outlive it.
    CharacterReach(const StarMap &map, const Locations &locations)
        : map(map)
        , locations(locations)
    { }

    void setRange(int jumps);
    int range() const { return rangeJumps; }
    // The character's location has changed.
    void locationChanged(const QString &character);
    void clear();
    // The map's jump bridges have changed: the distances are found again.
    void mapChanged() { setRange(rangeJumps); }

    // The systems within range of a located character.
    const QSet<int> &withinRange() const { return nearby; }
    struct Nearest
    {
        QString character;
        int jumps;
    };
    std::optional<Nearest> nearest(int system) const;

private:
    struct Character
    {
        QString name;
        // System to jumps, for the systems within range.
        QHash<int, int> reach;
    };

    void updateReach(Character &character);
    void updateNearby();

    const StarMap &map;
    const Locations &locations;
    int rangeJumps = off;
    // In the order in which they were first located.
    QList<Character> characters;
    QSet<int> nearby;
};

#endif // CHARACTERREACH_H
