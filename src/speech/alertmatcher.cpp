// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/alertmatcher.h"

#include <QHash>

#include <algorithm>

// The fold of one UTF-16 unit as QString's case-insensitive search folds it. That search folds a
// low surrogate together with the high one before it, so every surrogate is one symbol here: the
// automaton then finds a superset of the true hits, and each candidate is confirmed by the
// search itself.
static char16_t foldedUnit(char16_t unit)
{
    if (QChar::isSurrogate(unit))
        return 0xD800;
    return char16_t(QChar::toCaseFolded(char32_t(unit)));
}

// Groups the entries twice: those with the same keyword share a keyword id, and keywords that fold
// alike share a pattern id. The entries "Orc:run", "orc" and "Orc" give the keywords "Orc"
// (entries 0 and 2) and "orc" (entry 1), both under one pattern.
AlertMatcher::AlertMatcher(const QStringList &entries)
{
    QHash<QString, int> keywordIds;
    QHash<QString, int> patternIds;
    QHash<char16_t, int> symbols;
    QList<std::vector<int>> patternSymbols;
    spokenTexts.reserve(entries.size());
    for (qsizetype entry = 0; entry < entries.size(); ++entry) {
        spokenTexts.append(spokenTextOf(entries.at(entry)));
        const QString keyword = keywordOf(entries.at(entry));
        // An empty keyword, as in ":run", is found in every line, so its entries bypass the
        // automaton and hits() starts its result with them.
        if (keyword.isEmpty()) {
            emptyKeywordEntries.append(entry);
            continue;
        }
        auto known = keywordIds.constFind(keyword);
        if (known == keywordIds.cend()) {
            known = keywordIds.insert(keyword, int(keywords.size()));
            keywords.append(keyword);
            keywordEntries.append(QList<qsizetype>());

            QString folded(keyword.size(), Qt::Uninitialized);
            std::transform(keyword.cbegin(), keyword.cend(), folded.begin(),
                           [](QChar c) { return QChar(foldedUnit(c.unicode())); });
            auto pattern = patternIds.constFind(folded);
            if (pattern == patternIds.cend()) {
                // The id is the list's size before the append, so it is also the index of the new
                // element.
                pattern = patternIds.insert(folded, int(patternKeywords.size()));
                patternKeywords.append(QList<int>());
                std::vector<int> symbolsOfPattern;
                for (const QChar c : std::as_const(folded)) {
                    auto symbol = symbols.constFind(c.unicode());
                    // Symbols count from 1 in order of first appearance, because 0 stands for a
                    // unit that no keyword has.
                    if (symbol == symbols.cend())
                        symbol = symbols.insert(c.unicode(), int(symbols.size()) + 1);
                    symbolsOfPattern.push_back(*symbol);
                }
                patternSymbols.append(std::move(symbolsOfPattern));
            }
            patternKeywords[*pattern].append(*known);
        }
        keywordEntries[*known].append(entry);
    }
    // The node list stays empty then, which hits() checks before it touches the tables.
    if (patternSymbols.isEmpty())
        return;

    symbolOf.resize(0x10000);
    for (int unit = 0; unit < 0x10000; ++unit)
        symbolOf[unit] = symbols.value(foldedUnit(char16_t(unit)), 0);
    // Zero sends the root back to itself. This ends the fallback loops in build() and hits(), and
    // the table must have its size before build() fills it.
    rootNext.assign(symbols.size() + 1, 0);
    build(patternSymbols);
    seenInLine.assign(patternSymbols.size(), 0);
}

void AlertMatcher::build(const QList<std::vector<int>> &patternSymbols)
{
    // The trie first, with unsorted children, then flattened with sorted edges.
    std::vector<std::vector<Edge>> children(1);
    nodes.resize(1);
    for (qsizetype pattern = 0; pattern < patternSymbols.size(); ++pattern) {
        int node = 0;
        for (const int symbol : patternSymbols.at(pattern)) {
            auto &own = children[node];
            const auto child = std::find_if(own.cbegin(), own.cend(),
                                            [symbol](const Edge &e) { return e.symbol == symbol; });
            if (child != own.cend()) {
                node = child->target;
                continue;
            }
            // Nodes and children grow together, so one index serves both. The edge is added before
            // children grows, since growing can leave the reference own dangling.
            const int created = int(nodes.size());
            own.push_back({symbol, created});
            nodes.emplace_back();
            children.emplace_back();
            node = created;
        }
        // Folded patterns are distinct, so no node is the end of two.
        nodes[node].pattern = int(pattern);
    }
    for (size_t node = 0; node < nodes.size(); ++node) {
        auto &own = children[node];
        std::sort(own.begin(), own.end(),
                  [](const Edge &a, const Edge &b) { return a.symbol < b.symbol; });
        // A node's edges are the half-open range from edgesBegin to edgesEnd, sorted by symbol for
        // the binary search in next().
        nodes[node].edgesBegin = int(edges.size());
        edges.insert(edges.end(), own.cbegin(), own.cend());
        nodes[node].edgesEnd = int(edges.size());
    }
    for (const Edge &edge : children[0])
        rootNext[edge.symbol] = edge.target;

    // Fail links in breadth-first order, so that every shorter suffix is done first.
    std::vector<int> queue;
    queue.reserve(nodes.size());
    // The root's children keep the defaults: they fail to the root and have no output link.
    for (const Edge &edge : children[0])
        queue.push_back(edge.target);
    for (size_t head = 0; head < queue.size(); ++head) {
        const int node = queue[head];
        for (const Edge &edge : children[node]) {
            // A child's fail node is the longest proper suffix of its text that is also in the
            // trie. With the patterns "ab" and "b", the node for "ab" falls back from "a" to the
            // root, which leads by b to the node for "b"; as a pattern ends there, that is its
            // output link too.
            int fail = nodes[node].fail;
            int target = next(fail, edge.symbol);
            while (target < 0) {
                fail = nodes[fail].fail;
                target = next(fail, edge.symbol);
            }
            Node &child = nodes[edge.target];
            child.fail = target;
            child.outputLink = nodes[target].pattern >= 0 ? target : nodes[target].outputLink;
            queue.push_back(edge.target);
        }
    }
}

// The node reached from node by symbol, or -1; the root always goes somewhere (itself at least).
int AlertMatcher::next(int node, int symbol) const
{
    if (node == 0)
        return rootNext[symbol];
    const auto begin = edges.cbegin() + nodes[node].edgesBegin;
    const auto end = edges.cbegin() + nodes[node].edgesEnd;
    const auto edge = std::lower_bound(begin, end, symbol,
                                       [](const Edge &e, int s) { return e.symbol < s; });
    return edge != end && edge->symbol == symbol ? edge->target : -1;
}

// Changes generation and seenInLine, so one matcher must not serve two threads at once.
QList<qsizetype> AlertMatcher::hits(QStringView line)
{
    QList<qsizetype> result = emptyKeywordEntries;
    if (nodes.empty())
        return result;
    // A new generation makes all earlier marks stale without clearing them. When the counter wraps
    // to 0, old marks could match again, so they are cleared and counting restarts at 1.
    if (++generation == 0) {
        std::fill(seenInLine.begin(), seenInLine.end(), 0);
        generation = 1;
    }
    std::vector<int> found;
    int state = 0;
    for (const QChar c : line) {
        const int symbol = symbolOf[c.unicode()];
        // No keyword can span this unit, so matching starts over at the root.
        if (symbol == 0) {
            state = 0;
            continue;
        }
        int target = next(state, symbol);
        // Drops to ever shorter suffixes of the text read until one can be continued with this
        // symbol, at the latest at the root.
        while (target < 0) {
            state = nodes[state].fail;
            target = next(state, symbol);
        }
        state = target;
        // Shorter patterns can end at the same unit, as "b" does within "ab"; the output links
        // reach them.
        int output = nodes[state].pattern >= 0 ? state : nodes[state].outputLink;
        // The rest of a chain already walked in this line was marked along with it.
        for (; output >= 0 && seenInLine[nodes[output].pattern] != generation;
             output = nodes[output].outputLink) {
            seenInLine[nodes[output].pattern] = generation;
            found.push_back(nodes[output].pattern);
        }
    }
    if (found.empty())
        return result;
    for (const int pattern : found) {
        for (const int keyword : patternKeywords.at(pattern)) {
            // Confirms each candidate with the keyword as written. A pattern is found once per
            // line and an entry belongs to one keyword, so no entry is added twice.
            if (line.indexOf(keywords.at(keyword), 0, Qt::CaseInsensitive) >= 0)
                result += keywordEntries.at(keyword);
        }
    }
    // Entries were added in the order their patterns were found, after those with empty keywords;
    // sorting restores entry order.
    std::sort(result.begin(), result.end());
    return result;
}

// Only the first colon divides an entry: "orc:run:now" has the keyword "orc".
QString AlertMatcher::keywordOf(const QString &entry)
{
    const qsizetype colon = entry.indexOf(u':');
    return colon < 0 ? entry : entry.left(colon);
}

// Later colons stay, so "orc:run:now" becomes "orc,run:now".
QString AlertMatcher::spokenTextOf(const QString &entry)
{
    const qsizetype colon = entry.indexOf(u':');
    return colon < 0 ? entry : entry.left(colon) + u',' + entry.mid(colon + 1);
}
