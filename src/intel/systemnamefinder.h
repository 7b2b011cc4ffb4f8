// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef SYSTEMNAMEFINDER_H
#define SYSTEMNAMEFINDER_H

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class StarMap;
class WordList;

// Finds the solar systems that a chat message names, as scouts write them.
//
// Its rules:
// - A word is a run of letters, digits and dashes, without the dashes at its ends; everything else
//   parts words. A system's whole name matches whole words in any letter case, a name of several
//   words ("Old Man Star") the same words in a row; the longest name at a place wins.
// - A report mark is a count of up to four digits ("3", "+3", "5x", "x5"), "nv", "red", "reds",
//   "neut", "neuts", "hostile", "hostiles", "clr" or "clear" (a clear is a report of the system
//   too), or a ship's name of one word that is no common word ("Loki").
// - A whole name that is a common word ("Half", "Exit") names its system only where the message
//   reports it there: beside a report mark, or after a report mark and "in", "at" or "on" ("reds
//   in Half").
// - A whole name that is a ship's name ("Naga") names its system only where a report mark other
//   than a ship follows it ("Naga +3") or it follows "in", "at" or "on" ("reds in Naga"), and never
//   right after a count, where it counts ships ("3 naga").
// - A short form is a word of three or more characters that is not a whole name: a name without
//   its dashes ("DPNP9"), or the first three or four characters of a name, with or without its
//   dashes ("1DQ" for 1DQ1-A), but never a common word of letters alone ("not", "keen") nor a
//   ship's name ("hel", "ark"). It counts only where exactly one system fits it among the systems
//   within range (for what is said) or among those the map shows (for the map), so that it never
//   stands for a far system that the scout did not mean. A mention tells whether it counts within
//   range; one that does not fits among the systems the map shows alone. A whole name counts for
//   both.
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
        // Where in words(message) it is named, and in how many words.
        qsizetype word;
        qsizetype length;
        // Whether it counts among the systems within range, and not among the map's alone.
        bool inRange = true;
    };

    // The map must outlive the finder; what it needs of the lists it keeps.
    SystemNameFinder(const StarMap &map, const WordList &commonWords, const WordList &shipNames);

    // The systems among which short forms count, for what is said and for the map; none at first.
    void setWithinRange(const QList<int> &systems);
    void setShown(const QList<int> &systems);

    QList<Mention> find(QStringView message) const;

    // Whether the word, case-folded, is a report mark.
    bool isReportMark(QStringView folded) const;
    // Whether the word, case-folded, is a count, and the count.
    static std::optional<int> countOf(QStringView folded);

    // The message's words, as the rules above part them.
    static QList<QStringView> words(QStringView message);

private:
    // Fits several systems, and so none.
    static constexpr int ambiguous = -1;

    using ShortForms = QHash<QString, int>;
    ShortForms shortFormsOf(const QList<int> &systems) const;
    bool isReported(const QList<QStringView> &parts, qsizetype at, qsizetype length) const;
    bool isShipNamedReported(const QList<QStringView> &parts, qsizetype at) const;

    const StarMap &map;
    // Folded whole names, and the first words of the names of several words.
    QHash<QString, int> names;
    QSet<QString> firstWords;
    int longestName = 1; // in words
    // The systems whose whole name is a common word, and those whose name is a ship's.
    QSet<int> wordNames;
    QSet<int> shipNamed;
    // The folded words that are no short forms: the starts of names that are common words, and
    // the ships' names of one word.
    QSet<QString> noShortForms;
    // Folded ship names of one word that are no common words.
    QSet<QString> ships;
    // Folded short form to its one system, or ambiguous.
    ShortForms rangeForms;
    ShortForms shownForms;
};

#endif // SYSTEMNAMEFINDER_H
