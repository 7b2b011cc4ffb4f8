// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef INTELREADER_H
#define INTELREADER_H

#include "intel/sighting.h"
#include "intel/systemnamefinder.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

// What a chat line of an intel channel tells: who wrote it, and of each system it names, whether
// it reports hostiles there, clears it or asks about it. Both the map and distance alerts read a
// line through it, once.
//
// Its rules:
// - A chat line of any channel but Local (in any client's language) is read, unless it comes from
//   the game itself (ClientWords::isGameSender). A line of one of the player's own characters is
//   read, and marked so. A system's name in a client's own script with its English name as a hint
//   ("<localized hint="Jita">吉他*</localized>") is read as that name (ClientWords::withHints).
// - Its message is parted at ",", ";", ".", "!" and "?" into parts, and each part has a kind of its
//   own:
//   - a question where it ends with "?" or holds the word "status" ("Perimeter?", "status Jita");
//   - else a clear where it holds the word "clr" or "clear", but not right after "not"
//     ("Sobaseki clr", "clr Sobaseki", "Sobaseki and Urlen clear");
//   - else a report where it holds a report mark (SystemNameFinder::isReportMark), or "not clear"
//     or "not clr" ("Urlen +3", "gate not clear");
//   - else it has no kind of its own, and takes that of the next part that has one, or, with none
//     after it, of the part before it that has one ("Sobaseki, clr": a clear; "Perimeter, Urlen
//     +5": two reports), and what that part says was seen; a line of such parts alone is a
//     report ("Jita").
// - Each part says what was seen in its systems (SightingReader).
// - Its systems are those its message names (SystemNameFinder), each with the kind of the part
//   that names it first and what that part says was seen; one named as a gate counts only when
//   the message names no other.
class IntelReader
{
public:
    enum class Kind { Report, Clear, Question };

    struct System
    {
        int system;
        Kind kind;
        // Whether it counts among the systems within range, and not only for the map.
        bool inRange;
        Sighting seen;
    };

    struct Reading
    {
        QStringView sender;
        QStringView message;
        // Whether one of the player's own characters wrote it.
        bool own = false;
        QList<System> systems;
    };

    // The map must outlive the reader; the lists are those of SystemNameFinder.
    IntelReader(const StarMap &map, const WordList &commonWords, const WordList &shipNames);

    // The systems among which short forms count (SystemNameFinder).
    void setWithinRange(const QList<int> &systems) { finder.setWithinRange(systems); }
    void setShown(const QList<int> &systems) { finder.setShown(systems); }
    void addOwnCharacter(const QString &name) { ownCharacters.insert(name); }

    // What the line of the channel tells; none for a line that is not read. The reading looks
    // into the line, which must outlive it.
    std::optional<Reading> read(QStringView channel, QStringView line) const;

private:
    SystemNameFinder finder;
    SightingReader sighting;
    QSet<QString> ownCharacters;
};

#endif // INTELREADER_H
