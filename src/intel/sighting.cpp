// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/sighting.h"
#include "intel/systemnamefinder.h"
#include "intel/wordlist.h"

#include <algorithm>
#include <optional>

QString Sighting::spoken() const
{
    QStringList said;
    if (!count.isEmpty())
        said.append(count);
    said += ships;
    if (noVisual)
        said.append(QStringLiteral("no visual"));
    return said.join(QStringLiteral(", "));
}

// The word of what a count counts, as it is said: "red", "neutral" or "hostile"; none for
// another word.
static std::optional<QString> countedNoun(QStringView folded)
{
    if (folded == u"red" || folded == u"reds")
        return QStringLiteral("red");
    // "neut" is said "newt"; the word in full is clear.
    if (folded == u"neut" || folded == u"neuts")
        return QStringLiteral("neutral");
    if (folded == u"hostile" || folded == u"hostiles")
        return QStringLiteral("hostile");
    return std::nullopt;
}

static QString counted(int count, const QString &noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(noun,
                                                    count == 1 ? QString() : QStringLiteral("s"));
}

SightingReader::SightingReader(const WordList &shipNames, const WordList &commonWords)
{
    for (auto it = shipNames.spellings().cbegin(); it != shipNames.spellings().cend(); ++it) {
        QStringList words;
        for (const QStringView word : SystemNameFinder::words(it.key()))
            words.append(word.toString());
        if (!words.isEmpty())
            byFirstWord[words.first()].append(
                    {words, it.value(), commonWords.containsFolded(it.key())});
    }
    for (QList<Ship> &ships : byFirstWord) {
        std::sort(ships.begin(), ships.end(), [](const Ship &a, const Ship &b) {
            return a.words.size() != b.words.size() ? a.words.size() > b.words.size()
                                                    : a.name < b.name;
        });
    }
}

Sighting SightingReader::read(QStringView folded, const QSet<qsizetype> &taken) const
{
    const QList<QStringView> words = SystemNameFinder::words(folded);
    const qsizetype n = words.size();
    // Where in the part a word begins and ends.
    const auto startOf = [&](qsizetype i) {
        return qsizetype(words[i].data() - folded.data());
    };
    const auto after = [&](qsizetype i) {
        const qsizetype end = startOf(i) + words[i].size();
        return end < folded.size() ? folded[end] : QChar();
    };
    const bool dragged = folded.contains(u'*') && folded.contains(u"  ");
    // The longest ship whose name stands at i, and its length in words.
    const auto shipAt = [&](qsizetype i) -> std::pair<const Ship *, qsizetype> {
        const auto found = byFirstWord.constFind(words[i].toString());
        if (found == byFirstWord.cend())
            return {nullptr, 0};
        for (const Ship &ship : *found) {
            const qsizetype length = ship.words.size();
            bool fits = i + length <= n;
            for (qsizetype k = 0; fits && k < length; ++k)
                fits = !taken.contains(i + k) && words[i + k] == ship.words[k];
            if (fits)
                return {&ship, length};
        }
        return {nullptr, 0};
    };

    Sighting seen;
    QSet<QString> named;
    const auto name = [&](const Ship &ship, std::optional<int> count, bool starred) {
        // A pilot's name among things dragged from the game; an ordinary word.
        if ((dragged && !starred) || (ship.common && !count && !starred))
            return;
        if (seen.ships.size() >= 3 || named.contains(ship.name))
            return;
        named.insert(ship.name);
        seen.ships.append(count ? QStringLiteral("%1 %2").arg(*count).arg(ship.name) : ship.name);
    };
    for (qsizetype i = 0; i < n;) {
        if (taken.contains(i)) {
            ++i;
            continue;
        }
        if (const std::optional<int> count = SystemNameFinder::countOf(words[i])) {
            const bool plus = startOf(i) > 0 && folded[startOf(i) - 1] == u'+';
            const std::optional<QString> noun = i + 1 < n && !taken.contains(i + 1)
                    ? countedNoun(words[i + 1])
                    : std::nullopt;
            std::pair<const Ship *, qsizetype> counts{nullptr, 0};
            if (!noun && !plus && i + 1 < n)
                counts = shipAt(i + 1);
            if (const auto [ship, length] = counts; ship) {
                name(*ship, count, after(i + length) == u'*');
                i += 1 + length;
                continue;
            }
            if (seen.count.isEmpty())
                seen.count = counted(*count, noun.value_or(QStringLiteral("hostile")));
            i += noun ? 2 : 1;
            continue;
        }
        if (const auto [ship, length] = shipAt(i); ship) {
            const bool starred = after(i + length - 1) == u'*';
            qsizetype next = i + length;
            std::optional<int> count;
            if (next < n && !taken.contains(next)) {
                const QStringView word = words[next];
                const std::optional<int> following = SystemNameFinder::countOf(word);
                if (following && (starred || word.startsWith(u'x') || word.endsWith(u'x'))) {
                    count = following;
                    ++next;
                }
            }
            name(*ship, count, starred);
            i = next;
            continue;
        }
        if (const std::optional<QString> noun = countedNoun(words[i]); noun && seen.count.isEmpty())
            seen.count = words[i].endsWith(u's') ? *noun + u's' : *noun;
        if (words[i] == u"nv")
            seen.noVisual = true;
        ++i;
    }
    return seen;
}
