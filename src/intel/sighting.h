// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef SIGHTING_H
#define SIGHTING_H

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

class WordList;

// What a scout's report says was seen, in a few words that a speech synthesiser says clearly: how
// many and of what, the ships, and "no visual".
struct Sighting
{
    // "3 hostiles", "2 neutrals", "1 red", or a word alone ("reds"); empty where none is given.
    QString count;
    // The ships named, as the game names them, each with its count where one is given: "5 Loki".
    QStringList ships;
    bool noVisual = false;

    bool isEmpty() const { return count.isEmpty() && ships.isEmpty() && !noVisual; }
    // The count, the ships and "no visual", in that order, each after a comma: "3 hostiles, Sabre,
    // no visual"; empty for nothing.
    QString spoken() const;
};

// Reads what a part of a scout's line says was seen (Sighting).
//
// Its rules:
// - A count is "+3", "3", "3x" or "x3" (SystemNameFinder::countOf). Right before "red", "reds",
//   "neut", "neuts", "hostile" or "hostiles" it counts those ("3 reds", "2 neutrals"). Unless it
//   is written with a "+", right before a ship's name it counts that ship ("5x loki": "5 Loki"), as
//   does one written "x5" or "5x" right after a ship's name ("loki x5") and a count right after a
//   ship dragged from the game ("Exequror* 3"). Any other count counts hostiles ("+3": "3
//   hostiles"). Only the first count of hostiles, reds or neutrals is said, and "red", "neut",
//   "hostile" and their plurals without a count are said as they stand ("reds", "neutral").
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
    // What the reader needs of the lists it keeps.
    SightingReader(const WordList &shipNames, const WordList &commonWords);

    // What the case-folded part says was seen; the words at the indexes taken (of
    // SystemNameFinder::words()) name systems.
    Sighting read(QStringView folded, const QSet<qsizetype> &taken) const;

private:
    struct Ship
    {
        QStringList words; // folded
        QString name;
        bool common;
    };

    // The ships whose names begin with a word, longest first.
    QHash<QString, QList<Ship>> byFirstWord;
};

#endif // SIGHTING_H
