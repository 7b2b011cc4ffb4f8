// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/distancealert.h"
#include "intel/starmap.h"
#include "logs/chatline.h"

#include <algorithm>

// Works out how many jumps the systems named in a chat line are from the player's characters, and
// words the nearest one as a short text. setRange() and setLocation() keep a table of reachable
// systems per character, and the union of those tables goes to the finder through updateNearby().
// read() judges a line without regard to range; textFor() takes that reading, looks its systems up
// in the tables and remembers in lastSaid what it has given out.
DistanceAlert::DistanceAlert(const StarMap &map, const WordList &commonWords,
                             const WordList &shipNames)
    : map(map)
    , finder(map, commonWords, shipNames)
{ }

void DistanceAlert::setRange(int jumps)
{
    // Any negative number becomes off: -5 is stored as -1, so textFor() needs to compare with one
    // value only.
    rangeJumps = qMax(jumps, off);
    for (Character &character : characters)
        updateReach(character);
    // Comes after the loop, since the union is built from the tables the loop has just refilled.
    updateNearby();
}

void DistanceAlert::setLocation(const QString &name, const QString &system)
{
    auto character = std::find_if(characters.begin(), characters.end(),
                                  [&](const Character &known) { return known.name == name; });
    if (character == characters.end()) {
        // An empty system for a name not met before adds no entry, so the list keeps the order of
        // first location that ties are settled by.
        if (system.isEmpty())
            return;
        characters.append({name, QString(), {}});
        // Appending may move the list's storage, so the iterator is taken anew.
        character = characters.end() - 1;
    }
    character->system = system;
    updateReach(*character);
    updateNearby();
}

void DistanceAlert::updateReach(Character &character)
{
    // Cleared before the lookup, so that a character with no location, or in a system the map
    // lacks, is left with an empty table and not that of its last system.
    character.reach.clear();
    const int at = character.system.isEmpty() ? -1 : map.indexOfName(character.system);
    if (at < 0)
        return;
    for (const StarMap::Reach &reach : map.within(at, rangeJumps))
        character.reach.insert(reach.system, reach.jumps);
}

void DistanceAlert::updateNearby()
{
    nearby.clear();
    for (const Character &character : std::as_const(characters)) {
        for (auto it = character.reach.cbegin(); it != character.reach.cend(); ++it)
            nearby.insert(it.key());
    }
    finder.setNearby(nearby.values());
}

static DistanceAlert::Kind kindOf(QStringView message)
{
    const QList<QStringView> words = SystemNameFinder::words(message);
    const auto holds = [&](QStringView wanted) {
        return std::any_of(words.cbegin(), words.cend(), [&](QStringView word) {
            return word.compare(wanted, Qt::CaseInsensitive) == 0;
        });
    };
    // Tested before the clear words: "clear?" is a question, not a clear.
    if (message.trimmed().endsWith(u'?') || holds(u"status"))
        return DistanceAlert::Kind::Question;
    if (holds(u"clr") || holds(u"clear"))
        return DistanceAlert::Kind::Clear;
    return DistanceAlert::Kind::Report;
}

std::optional<DistanceAlert::Reading> DistanceAlert::read(QStringView channel,
                                                          QStringView line) const
{
    if (channel == u"Local")
        return std::nullopt;
    const std::optional<ChatLine::Parts> parts = ChatLine::split(line);
    if (!parts || ChatLine::isGameSender(parts->sender)
        || ownCharacters.contains(parts->sender.toString()))
        return std::nullopt;
    Reading reading{parts->sender, parts->message, kindOf(parts->message), {}};
    // Returned before the finder runs, so a question's systems stay empty.
    if (reading.kind == Kind::Question)
        return reading;
    const QList<SystemNameFinder::Mention> mentions = finder.find(parts->message);
    const bool namesASystem = std::any_of(mentions.cbegin(), mentions.cend(),
                                          [](const auto &mention) { return !mention.gate; });
    // With one system named as a gate and another named plainly, just the plain one is kept; when
    // every mention is a gate, all of them are.
    for (const SystemNameFinder::Mention &mention : mentions) {
        if (!namesASystem || !mention.gate)
            reading.systems.append(mention.system);
    }
    return reading;
}

QString DistanceAlert::textFor(QStringView channel, QStringView line, Clock::time_point now)
{
    if (rangeJumps == off)
        return QString();
    const std::optional<Reading> reading = read(channel, line);
    if (!reading || reading->kind != Kind::Report)
        return QString();
    const Character *from = nullptr;
    int system = -1;
    int distance = -1;
    for (const int named : reading->systems) {
        for (const Character &character : std::as_const(characters)) {
            // -1 stands for out of reach. Only a strictly smaller distance replaces the best so
            // far: of 3, 2 and 2 jumps, the first 2 is kept.
            const int away = character.reach.value(named, -1);
            if (away >= 0 && (distance < 0 || away < distance)) {
                from = &character;
                system = named;
                distance = away;
            }
        }
    }
    if (!from)
        return QString();
    // Only the nearest system is looked up: when it is held back, the line's farther ones are not
    // said in its place. After 3 jumps said, a report 20 seconds later at 3 or 4 is silent, one at
    // 2 is not.
    const auto said = lastSaid.constFind(system);
    if (said != lastSaid.cend() && now - said->at < repeatInterval && distance >= said->jumps)
        return QString();
    // Written only when a text is given, so held-back reports do not prolong the silence.
    lastSaid.insert(system, {now, distance});

    QString text = map.system(system).name + QStringLiteral(", ");
    if (distance == 0)
        text += QStringLiteral("in system");
    else if (distance == 1)
        text += QStringLiteral("1 jump");
    else
        text += QStringLiteral("%1 jumps").arg(distance);
    const auto located
            = std::count_if(characters.cbegin(), characters.cend(),
                            [](const Character &character) { return !character.system.isEmpty(); });
    if (located >= 2)
        text += QStringLiteral(" from ") + from->name;
    return text;
}
