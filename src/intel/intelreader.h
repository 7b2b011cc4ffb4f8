// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef INTELREADER_H
#define INTELREADER_H

#include "intel/intelwords.h"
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
//   ("<localized hint="Jita">吉他*</localized>") is read as that name (ClientWords::withHints), and
//   the Cyrillic look-alikes in Latin words as their twins (IntelWords::useLatinTwins). Markup
//   ("<url=showinfo:5//30000142>") and web links ("https://...") name nothing and part nothing.
// - Its message is parted into parts at ",", ";", ".", "!", "?" and "/", at "|" and "-" with blanks
//   on both sides ("D-PNP9" is one word), and at the word "and", and each part has a kind of its
//   own (the words as IntelWords means them):
//   - a report where it holds a count that marks one (Sighting::marked: "+5", "7+", "5x", "3 reds",
//     "5 loki"), whatever it asks after it ("Urlen those +5 do we know what ships?");
//   - else a question where it ends with "?" or holds "status" or "sts" ("Perimeter?", "status
//     Jita", "Urlen 3 jumps?": a bare number asks on);
//   - else a clear where it holds "clr", "clear" or "сдк", but not right after "not" ("Sobaseki
//     clr", "clr Sobaseki", "Sobaseki and Urlen clear");
//   - else a report where it holds a report mark (IntelWords::isReportMark), or "not clear" or "not
//     clr" ("Urlen +3", "gate not clear");
//   - else it has no kind of its own, and takes that of the next part that has one, or, with none
//     after it, of the part before it that has one ("Sobaseki, clr": a clear; "Perimeter, Urlen
//     +5": two reports; "Sobaseki and Urlen clr": two clears), and what that part says was seen; a
//     line of such parts alone is a report ("Jita").
// - Each part says what was seen in its systems (SightingReader); a report that names no system
//   adds what it saw to the report right before it ("Urlen 5 loki and 2 guardian").
// - Its systems are those its message names (SystemNameFinder), each with the kind of the part
//   that names it first and what that part says was seen; one named as a gate counts only when
//   the message names no other. In a part of things dragged from the game where a system has a
//   "*", the systems are those with a "*" ("Sobaseki*  Jita Trader": Sobaseki alone).
// - A part that is a system's name that is a common word and nothing else reports that system
//   where the part right after it is a report that names no system ("Half, 4 neuts"), and names
//   nothing otherwise ("Jan, Urlen +5", "half, they docked").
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

    // The map must outlive the reader; the lists are those of IntelWords.
    IntelReader(const StarMap &map, const WordList &commonWords, const WordList &shipNames);

    // The systems among which short forms count (SystemNameFinder).
    void setWithinRange(const QList<int> &systems) { finder.setWithinRange(systems); }
    void setShown(const QList<int> &systems) { finder.setShown(systems); }
    void addOwnCharacter(const QString &name) { ownCharacters.insert(name); }

    // What the line of the channel tells; none for a line that is not read. The reading looks
    // into the line, which must outlive it.
    std::optional<Reading> read(QStringView channel, QStringView line) const;

private:
    struct Span
    {
        qsizetype start;
        qsizetype end;
        bool asked; // ended with "?"
    };
    QList<Span> partsOf(QStringView text) const;

    IntelWords words;
    SystemNameFinder finder;
    SightingReader sighting;
    QSet<QString> ownCharacters;
};

#endif // INTELREADER_H
