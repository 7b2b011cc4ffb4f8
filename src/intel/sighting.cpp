// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/sighting.h"
#include "intel/intelwords.h"

#include <optional>

// Turns the words of a report into a count, ship names and flags, and those into a phrase to be
// spoken. read() walks the words once from left to right, and each branch moves the index past
// what it has used, so that no word is counted twice. Its small lambdas look at the characters
// around a word in the folded text, which the word views point into. add() merges the result of
// another part, and spoken() joins what was found.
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

void Sighting::add(const Sighting &other)
{
    if (count.isEmpty())
        count = other.count;
    for (const QString &ship : other.ships) {
        // Compares the whole text with its count, so "Loki" and "5 Loki" both stay.
        if (ships.size() < 3 && !ships.contains(ship))
            ships.append(ship);
    }
    noVisual = noVisual || other.noVisual;
    marked = marked || other.marked;
}

static QString counted(int count, QStringView noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(noun.toString(),
                                                    count == 1 ? QString() : QStringLiteral("s"));
}

Sighting SightingReader::read(QStringView folded, const QSet<qsizetype> &taken) const
{
    const QList<QStringView> parts = IntelWords::words(folded);
    const qsizetype n = parts.size();
    // Where in the part a word begins and ends.
    const auto startOf = [&](qsizetype i) {
        return qsizetype(parts[i].data() - folded.data());
    };
    const auto after = [&](qsizetype i) {
        const qsizetype end = startOf(i) + parts[i].size();
        return end < folded.size() ? folded[end] : QChar();
    };
    // The second case takes "+ 5", where the text before the first word is "+ "; later in the part
    // the "+" must touch the number.
    const auto plusBefore = [&](qsizetype i) {
        const QStringView before = folded.first(startOf(i));
        return before.endsWith(u'+') || (i == 0 && before.trimmed() == u"+");
    };
    const auto countedNoun = [&](qsizetype i) -> std::optional<QStringView> {
        const IntelWords::Word *word = i < n && !taken.contains(i) ? words.find(parts[i]) : nullptr;
        if (!word || word->meaning != IntelWords::Meaning::Counted)
            return std::nullopt;
        return word->said;
    };
    const bool dragged = IntelWords::isDragged(folded);

    Sighting seen;
    QSet<QString> named;
    const auto name = [&](const IntelWords::Ship &ship, std::optional<int> count, bool starred) {
        // A pilot's name among things dragged from the game; an ordinary word.
        if ((dragged && !starred) || (ship.common && !count && !starred))
            return;
        // Checked by the bare name, as the list may hold "5 Loki": in "loki loki x5" the first
        // mention stands and the later count is not said.
        if (seen.ships.size() >= 3 || named.contains(ship.name))
            return;
        named.insert(ship.name);
        seen.ships.append(count ? QStringLiteral("%1 %2").arg(*count).arg(ship.name) : ship.name);
    };
    for (qsizetype i = 0; i < n;) {
        // Comes before the count and ship tests, so that digits in a system's name are not read as
        // a count.
        if (taken.contains(i)) {
            ++i;
            continue;
        }
        if (const std::optional<int> count = IntelWords::countOf(parts[i])) {
            const bool plus = plusBefore(i) || after(i) == u'+';
            const bool x = parts[i].startsWith(u'x') || parts[i].endsWith(u'x');
            // A noun wins over a ship, and a "+" rules the ship out: "+3 loki" gives "3 hostiles",
            // and the next turn reads "loki" by itself.
            const std::optional<QStringView> noun = countedNoun(i + 1);
            const IntelWords::Ship *ship
                    = noun || plus || i + 1 >= n ? nullptr : words.shipAt(parts, i + 1, taken);
            if (ship) {
                const qsizetype length = ship->words.size();
                // The ship starts at i + 1, so its last word is at i + length, where a "*" would
                // follow.
                name(*ship, count, after(i + length) == u'*');
                seen.marked = true;
                i += 1 + length;
                continue;
            }
            seen.marked = seen.marked || plus || x || noun;
            if (seen.count.isEmpty())
                seen.count = counted(*count, noun.value_or(u"hostile"));
            // Steps over the noun as well, or the last branch would see it again.
            i += noun ? 2 : 1;
            continue;
        }
        if (const IntelWords::Ship *ship = words.shipAt(parts, i, taken)) {
            const qsizetype length = ship->words.size();
            const bool starred = after(i + length - 1) == u'*';
            qsizetype next = i + length;
            std::optional<int> count;
            if (next < n && !taken.contains(next)) {
                const QStringView word = parts[next];
                if (const std::optional<int> following = IntelWords::countOf(word)) {
                    // Marked even where the count is left for the next turn: in "loki 5" the 5 is
                    // not used here and becomes "5 hostiles", while "loki x5" uses it up and gives
                    // "5 Loki".
                    seen.marked = true;
                    if (starred || word.startsWith(u'x') || word.endsWith(u'x')) {
                        count = following;
                        ++next;
                    }
                }
            }
            name(*ship, count, starred);
            i = next;
            continue;
        }
        // A noun alone fills the count too, so "reds 3" stays "reds". The plural follows the word
        // as typed, since the said form is singular.
        if (const std::optional<QStringView> noun = countedNoun(i); noun && seen.count.isEmpty())
            seen.count = parts[i].endsWith(u's') ? noun->toString() + u's' : noun->toString();
        if (words.means(parts[i], IntelWords::Meaning::NoVisual))
            seen.noVisual = true;
        ++i;
    }
    return seen;
}
