// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef INTELWORDS_H
#define INTELWORDS_H

#include "intel/wordlist.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

// The words of intel, as scouts write them: one table of the words that mean something in a
// report, each a row with its spellings, and the ships' names, that the line reader, the name
// finder and the sighting all read; a new word is one row of table().
//
// Its rules:
// - A word is a run of letters, digits and dashes, without the dashes at its ends; everything else
//   parts words (words()). Words are looked up case-folded.
// - A count is a number of up to four digits, alone or with an "x" before or after it ("3",
//   "x3", "3x"); a longer number is of another kind.
// - A report mark is a count, a word of the table that marks a report ("nv", "red", "neuts", ...,
//   "clr", "clear": a clear is a report of the system too) or the name of a ship of one word that
//   is no common word ("Loki").
// - A ship is named by the name the game gives it, of one word or several, the longest that fits.
//   A ship's name that is a common word ("Eagle") is marked so.
// - Scouts on a Russian keyboard mix its letters into Latin words: in a word of Latin and Cyrillic
//   letters, the Cyrillic letters that look like Latin ones (а в е к м н о р с т у х and their
//   capitals) are their Latin twins ("сlr" is "clr"). A word all in Cyrillic stays as it is; "СДК",
//   which is "CLR" typed with the Russian layout on, is a row of its own.
class IntelWords
{
public:
    enum class Meaning {
        Clear, // the system is clear: "clr"
        Question, // asks about the system: "status"
        NoVisual, // "nv"
        Counted, // what a count counts: "reds"
        Not, // "not clear" reports
        Place, // "in", "at", "on": a report in a system
        Gate, // "X gate" names the gate to X
        Parting, // "and" parts a line
    };
    struct Word
    {
        QStringView folded;
        Meaning meaning;
        // How a Counted word is said after its count, in the singular: "neutral" for "neuts".
        QStringView said;
    };
    static const std::vector<Word> &table();

    struct Ship
    {
        QStringList words; // folded
        QString name;
        bool common;
    };

    // What the words need of the lists it keeps.
    IntelWords(const WordList &commonWords, const WordList &shipNames);

    // The row of the case-folded word, or none.
    const Word *find(QStringView folded) const;
    bool means(QStringView folded, Meaning meaning) const;
    static std::optional<int> countOf(QStringView folded);
    bool isReportMark(QStringView folded) const;
    bool isCommonWord(const QString &folded) const { return commonWords.containsFolded(folded); }
    // Whether the folded word is the whole name of a ship.
    bool isShipName(const QString &folded) const { return oneWordShips.contains(folded); }
    // The longest ship whose name stands at words[at] on, none of its words among taken.
    const Ship *shipAt(const QList<QStringView> &words, qsizetype at,
                       const QSet<qsizetype> &taken = {}) const;

    static bool isWordCharacter(QChar c);
    static QList<QStringView> words(QStringView text);
    // Whether the text holds things dragged from the game, which it writes with a "*" after each
    // and two blanks between them.
    static bool isDragged(QStringView text);
    // Turns the Cyrillic look-alikes of each word that mixes them with Latin letters into their
    // Latin twins.
    static void useLatinTwins(QString &text);

private:
    WordList commonWords;
    // The ships whose names begin with a word, longest first.
    QHash<QString, QList<Ship>> byFirstWord;
    // The folded names of the ships of one word, and of those that are no common words.
    QSet<QString> oneWordShips;
    QSet<QString> uncommonShips;
};

#endif // INTELWORDS_H
