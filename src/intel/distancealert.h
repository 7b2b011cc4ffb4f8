// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef DISTANCEALERT_H
#define DISTANCEALERT_H

#include "intel/systemnamefinder.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

class StarMap;
class WordList;

// What a chat line tells of the solar systems it names, and what is said when it reports one near
// one of the player's characters.
//
// Its rules:
// - A chat line of any channel but Local is read, unless it comes from the game itself
//   (ChatLine::isGameSender) or from one of the player's own characters. It is a question when
//   its message ends with "?" or holds the word "status", else a clear when it holds the word
//   "clr" or "clear", in any case, else a report. Its systems are those its message names
//   (SystemNameFinder); one named as a gate counts only when the message names no other.
// - With the range off, nothing is said; otherwise a report's systems within range jumps of a
//   located character count, and the nearest is said, the first named on a tie, with its
//   distance from the nearest character, the first located on a tie: "<System>, in system",
//   "<System>, 1 jump" or "<System>, <n> jumps", the name as the map spells it; where two or more
//   characters have a location, " from <character>" follows.
// - A system said is not said again within repeatInterval, unless it is nearer now than it was
//   then: a character that jumped towards it hears it again at once.
// - A location that the map does not know still counts as a location, and reaches nothing.
class DistanceAlert
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int off = -1;
    static constexpr std::chrono::seconds repeatInterval{60};

    // The map must outlive the alert; the lists are those of SystemNameFinder.
    DistanceAlert(const StarMap &map, const WordList &commonWords, const WordList &shipNames);
    DistanceAlert(const DistanceAlert &) = delete;
    DistanceAlert &operator=(const DistanceAlert &) = delete;

    void setRange(int jumps);
    int range() const { return rangeJumps; }
    // The map's jump bridges have changed: the distances are found again.
    void mapChanged() { setRange(rangeJumps); }
    // The systems within range of a located character.
    const QSet<int> &withinRange() const { return nearby; }

    // The system that the character's Local log names, or an empty one for none.
    void setLocation(const QString &character, const QString &system);
    void addOwnCharacter(const QString &name) { ownCharacters.insert(name); }

    enum class Kind { Report, Clear, Question };
    struct Reading
    {
        QStringView sender;
        QStringView message;
        Kind kind;
        // The systems where the line's hostiles, or its clear, are.
        QList<int> systems;
    };
    // What the line of the channel tells, whatever the range; none for a line that is not read.
    // The reading looks into the line, which must outlive it.
    std::optional<Reading> read(QStringView channel, QStringView line) const;

    // What to say for a line of the channel, or an empty text; a text given counts as said at
    // now.
    QString textFor(QStringView channel, QStringView line, Clock::time_point now);

private:
    struct Character
    {
        QString name;
        QString system; // as the Local log names it; empty while it has no location
        // System to jumps, for the systems within range.
        QHash<int, int> reach;
    };

    void updateReach(Character &character);
    void updateNearby();

    struct Said
    {
        Clock::time_point at;
        int jumps;
    };

    const StarMap &map;
    SystemNameFinder finder;
    int rangeJumps = off;
    // In the order in which they were first located.
    QList<Character> characters;
    QSet<QString> ownCharacters;
    QSet<int> nearby;
    QHash<int, Said> lastSaid;
};

#endif // DISTANCEALERT_H
