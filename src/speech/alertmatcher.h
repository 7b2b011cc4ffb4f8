// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef ALERTMATCHER_H
#define ALERTMATCHER_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// Tells which alert entries a chat line raises. An entry is "keyword" or "keyword:phrase"; it is
// raised when its keyword occurs in the line regardless of case, exactly as
// QString::indexOf(keyword, 0, Qt::CaseInsensitive) finds it. All keywords are looked for in one
// pass over the line (an Aho-Corasick automaton over case-folded text), so the cost of a line does
// not grow with the number of entries.
class AlertMatcher
{
public:
    AlertMatcher() = default;
    explicit AlertMatcher(const QStringList &entries);

    // The indexes of the entries that the line raises, in entry order.
    QList<qsizetype> hits(QStringView line);
    QString spokenText(qsizetype entry) const { return spokenTexts.at(entry); }

    static QString keywordOf(const QString &entry);
    // The entry with its first ':' spoken as ','.
    static QString spokenTextOf(const QString &entry);

private:
    struct Node
    {
        int fail = 0;
        int pattern = -1; // the pattern that ends here
        int outputLink = -1; // the nearest node down the fail chain where a pattern ends
        int edgesBegin = 0;
        int edgesEnd = 0;
    };
    struct Edge
    {
        int symbol;
        int target;
    };

    int next(int node, int symbol) const;
    void build(const QList<std::vector<int>> &patternSymbols);

    QStringList spokenTexts;
    // Distinct keywords as written, each with the entries that have it.
    QStringList keywords;
    QList<QList<qsizetype>> keywordEntries;
    QList<qsizetype> emptyKeywordEntries;
    // Case-folded keywords: several keywords that differ in case share one pattern.
    QList<QList<int>> patternKeywords;

    // The symbol of every UTF-16 unit after folding; 0 for units that occur in no keyword.
    std::vector<int> symbolOf;
    std::vector<int> rootNext;
    std::vector<Node> nodes;
    std::vector<Edge> edges;

    // Patterns already found in the current line, marked with the line's generation.
    std::vector<quint32> seenInLine;
    quint32 generation = 0;
};

#endif // ALERTMATCHER_H
