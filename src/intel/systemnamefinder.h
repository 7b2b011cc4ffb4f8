// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef SYSTEMNAMEFINDER_H
#define SYSTEMNAMEFINDER_H

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class IntelWords;
class StarMap;

// Finds the solar systems that a chat message names, as scouts write them, in the words of intel
// (IntelWords).
//
// Its rules:
// - A system's whole name matches whole words in any letter case, a name of several words ("Old
//   Man Star") the same words in a row; the longest name at a place wins.
// - A ship's whole name is a ship and names no system, where it is longer than a system's name
//   that it starts with ("Amarr Shuttle").
// - A whole name that is a common word ("Half", "Exit") names its system only where the message
//   reports it there: beside a report mark, or after a report mark and "in", "at" or "on" ("reds
//   in Half"). wordNameAlone() tells of a message that is such a name and nothing else.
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
// - Each naming of a system is a mention, in the message's order.
// - A name followed by the word "gate" is marked so: "on X gate" names the gate that leads to X,
//   and the message may name the system that the gate is in as well. One followed by a "*" was
//   dragged from the game.
class SystemNameFinder
{
public:
    struct Mention
    {
        int system;
        bool gate;
        // Where in IntelWords::words(message) it is named, and in how many words.
        qsizetype word;
        qsizetype length;
        // Whether it counts among the systems within range, and not among the map's alone.
        bool inRange = true;
        bool starred = false;
    };

    // The map and the words must outlive the finder.
    SystemNameFinder(const StarMap &map, const IntelWords &words);

    // The systems among which short forms count, for what is said and for the map; none at first.
    void setWithinRange(const QList<int> &systems);
    void setShown(const QList<int> &systems);

    QList<Mention> find(QStringView message) const;
    // The system whose name, a common word, is all that the message holds; none for another.
    std::optional<int> wordNameAlone(QStringView message) const;

private:
    // Fits several systems, and so none.
    static constexpr int ambiguous = -1;

    using ShortForms = QHash<QString, int>;
    ShortForms shortFormsOf(const QList<int> &systems) const;
    bool isReported(const QList<QStringView> &parts, qsizetype at, qsizetype length) const;
    bool isShipNamedReported(const QList<QStringView> &parts, qsizetype at) const;
    bool isPlace(QStringView folded) const;

    const StarMap &map;
    const IntelWords &words;
    // Folded whole names, and the first words of the names of several words.
    QHash<QString, int> names;
    QSet<QString> firstWords;
    int longestName = 1; // in words
    // The systems whose whole name is a common word, and those whose name is a ship's.
    QSet<int> wordNames;
    QSet<int> shipNamed;
    // The folded starts of names that are common words, which are no short forms.
    QSet<QString> commonStarts;
    // Folded short form to its one system, or ambiguous.
    ShortForms rangeForms;
    ShortForms shownForms;
};

#endif // SYSTEMNAMEFINDER_H
