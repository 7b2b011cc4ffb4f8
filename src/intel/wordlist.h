// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef WORDLIST_H
#define WORDLIST_H

#include <QHash>
#include <QString>

// A list of words or names as the project's scripts make them: a first line "# <source>", then
// one entry a line. Built in are the common English words (data/common-words.txt, made by
// scripts/make-words.sh) and the names of the game's ships (data/ships.txt, made by
// scripts/make-map.sh).
//
// Its rules:
// - An entry is looked up case-folded, as QString::toCaseFolded() folds it.
// - A list that cannot be read, or whose first line is no such header, loads empty, and error()
//   says why.
class WordList
{
public:
    static const QString commonWordsPath;
    static const QString shipNamesPath;

    static WordList load(const QString &path);

    bool isEmpty() const { return entries.isEmpty(); }
    // Whether the list holds the case-folded text.
    bool containsFolded(const QString &folded) const { return entries.contains(folded); }
    // Each entry case-folded, to the entry as the list spells it.
    const QHash<QString, QString> &spellings() const { return entries; }

    // The list's first line: the package and version it was made from.
    QString source() const { return header; }
    QString error() const { return loadError; }

private:
    QHash<QString, QString> entries;
    QString header;
    QString loadError;
};

#endif // WORDLIST_H
