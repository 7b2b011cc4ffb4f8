// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef SIGHTING_H
#define SIGHTING_H

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

class IntelWords;

// What a scout's report says was seen, in a few words that a speech synthesiser says clearly: how
// many and of what, the ships, and "no visual".
struct Sighting
{
    // "3 hostiles", "2 neutrals", "1 red", or a word alone ("reds"); empty where none is given.
    QString count;
    // The ships named, as the game names them, each with its count where one is given: "5 Loki".
    QStringList ships;
    bool noVisual = false;
    // Whether it holds a count that only a report gives (SightingReader), which a question with
    // it does not make it less of.
    bool marked = false;

    bool isEmpty() const { return count.isEmpty() && ships.isEmpty() && !noVisual; }
    // Adds what the other says was seen: its count where this has none, its ships up to three.
    void add(const Sighting &other);
    // The count, the ships and "no visual", in that order, each after a comma: "3 hostiles, Sabre,
    // no visual"; empty for nothing.
    QString spoken() const;
};

// Reads what a part of a scout's line says was seen (Sighting), in the words of intel
// (IntelWords).
//
// Its rules:
// - A count is "3", "3x" or "x3" (IntelWords::countOf), marked with a "+" when one stands right
//   before or after it ("+3", "7+"), or before it and blanks at the start of the part ("+ 5").
//   Right before a word that counts ("reds", "neuts", "hostiles", IntelWords::Meaning::Counted) it
//   counts those ("3 reds", "2 neutrals"). Unless it is marked with a "+", right before a ship's
//   name it counts that ship ("5x loki": "5 Loki"), as does one written "x5" or "5x" right after a
//   ship's name ("loki x5") and a count right after a ship dragged from the game ("Exequror* 3").
//   Any other count counts hostiles ("+3": "3 hostiles"). Only the first count of hostiles, reds
//   or neutrals is said, and "red", "neut", "hostile" and their plurals without a count are said
//   as they stand ("reds", "neutral").
// - A count marks a report where it has a "+" or an "x", counts what it stands before, or stands
//   right before or after a ship's name; a bare number elsewhere does not ("last 10 min").
// - A ship is named by the name the game gives it, of one word or several ("Exequror Navy Issue",
//   the longest that fits), each ship once, in the line's order, three at the most. A ship's name
//   that is a common word ("Venture", "Eagle") names a ship only with a count beside it or
//   dragged from the game.
// - The game writes each thing dragged from it into the chat with a "*" after it, two blanks
//   apart: "5-9L3H*  Halvard  Exequror Navy Issue* 3". In a part that holds such things, the
//   words without a "*" after them are pilots' names, and name no ship.
// - "nv" is "no visual".
// - The words that name systems are none of these.
class SightingReader
{
public:
    // The words must outlive the reader.
    explicit SightingReader(const IntelWords &words)
        : words(words)
    { }

    // What the case-folded part says was seen; the words at the indexes taken (of
    // IntelWords::words()) name systems.
    Sighting read(QStringView folded, const QSet<qsizetype> &taken) const;

private:
    const IntelWords &words;
};

#endif // SIGHTING_H
