// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef SYSTEMNAMEFINDER_H
#define SYSTEMNAMEFINDER_H

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class StarMap;
class WordList;

// Finds the solar systems that a chat message names, as scouts write them.
//
// Its rules:
// - A word is a run of letters, digits and dashes, without the dashes at its ends; everything else
//   parts words. A system's whole name matches whole words in any letter case, a name of several
//   words ("Old Man Star") the same words in a row; the longest name at a place wins.
// - A whole name that is a common word ("Half", "Exit") names its system only where the message
//   reports it there: beside a report word, or after a report word and "in", "at" or "on" ("reds
//   in Half"). A report word is a count ("3", "+3", "5x", "x5"), "nv", "red", "reds", "neut",
//   "neuts", "hostile", "hostiles", "clr" (a clear is a report of the system too), or a ship's
//   name of one word that is no common word ("Loki").
// - A short form is a word of three or more characters that is not a whole name: a name without
//   its dashes ("DPNP9"), or the first three or four characters of a name, with or without its
//   dashes ("1DQ" for 1DQ1-A), but never a common word of letters alone ("not", "keen"). It counts
//   only where exactly one of the nearby systems fits it, so that it never stands for a far system
//   that the scout did not mean.
// - Each system is found once per message, where it is first named, in the message's order.
// - A name followed by the word "gate" is marked so: "on X gate" names the gate that leads to X,
//   and the message may name the system that the gate is in as well.
class SystemNameFinder
{
public:
    struct Mention
    {
        int system;
        bool gate;

        bool operator==(const Mention &other) const
        {
            return system == other.system && gate == other.gate;
        }
    };

    // The map must outlive the finder; what it needs of the lists it keeps.
    SystemNameFinder(const StarMap &map, const WordList &commonWords, const WordList &shipNames);

    // The systems whose short forms count; none at first.
    void setNearby(const QList<int> &systems);

    QList<Mention> find(QStringView message) const;

    // The message's words, as the rules above part them.
    static QList<QStringView> words(QStringView message);

private:
    // Fits several nearby systems, and so none.
    static constexpr int ambiguous = -1;

    bool isReported(const QList<QStringView> &parts, qsizetype at, qsizetype length) const;
    bool isReportWord(QStringView word) const;

    const StarMap &map;
    // Folded whole names, and the first words of the names of several words.
    QHash<QString, int> names;
    QSet<QString> firstWords;
    int longestName = 1; // in words
    // The systems whose whole name is a common word.
    QSet<int> wordNames;
    // The starts of names that are common words, and so no short forms.
    QSet<QString> commonStarts;
    // Folded ship names of one word that are no common words.
    QSet<QString> ships;
    // Folded short form to its one nearby system, or ambiguous.
    QHash<QString, int> shortForms;
};

#endif // SYSTEMNAMEFINDER_H
