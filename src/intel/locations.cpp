// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/locations.h"
#include "intel/starmap.h"

#include <algorithm>

const QString Locations::standIn = QStringLiteral("me");

static bool byName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

Locations::Locations(const StarMap &map, QObject *parent)
    : QObject(parent)
    , map(map)
{ }

void Locations::logNames(const QString &character)
{
    if (named.contains(character))
        return;
    named.append(character);
    // The player who placed "me" by hand meant the character the logs now name.
    const auto me = located.constFind(standIn);
    if (me == located.cend() || character == standIn)
        return;
    // Copied first, since the erase invalidates the iterator. The copy carries byHand along, so a
    // log that knows no system does not end the place under its new name either.
    const Place place = *me;
    located.erase(me);
    emit locationChanged(standIn, QString());
    if (followedCharacter == standIn)
        followedCharacter = character;
    set(character, place);
}

void Locations::logSays(const QString &character, const QString &system)
{
    const auto known = located.constFind(character);
    // With Jita set by hand, an empty system changes nothing, while Amarr replaces it and drops
    // byHand.
    if (system.isEmpty() && known != located.cend() && known->byHand)
        return;
    set(character, {system, false});
}

void Locations::setByHand(const QString &character, const QString &system)
{
    if (character != standIn && !named.contains(character))
        named.append(character);
    set(character, {system, true});
}

void Locations::clear()
{
    located.clear();
    named.clear();
    followedCharacter.clear();
    followed = -1;
}

void Locations::set(const QString &character, Place place)
{
    const auto known = located.constFind(character);
    // An unknown character with no system, or the same system from the same source, is no change
    // and emits nothing. Jita from the log after Jita by hand does pass, as byHand differs.
    if (known == located.cend() ? place.system.isEmpty()
                                : known->system == place.system && known->byHand == place.byHand)
        return;
    place.index = map.indexOfName(place.system);
    if (place.system.isEmpty()) {
        located.remove(character);
        emit message(QStringLiteral("Location: ") + character + QStringLiteral(" unknown"));
        if (followedCharacter == character) {
            followedCharacter.clear();
            followed = -1;
            // The character is already out of the hash and all() sorts by name, so the first other
            // one on the map takes over.
            for (const Location &other : all()) {
                if (other.index >= 0) {
                    followedCharacter = other.character;
                    followed = other.index;
                    break;
                }
            }
        }
    } else {
        located.insert(character, place);
        if (place.index >= 0) {
            followedCharacter = character;
            followed = place.index;
        }
        QString text = QStringLiteral("Location: %1 in %2").arg(character, place.system);
        if (place.index < 0)
            text += QStringLiteral(", not on the map");
        if (place.byHand)
            text += QStringLiteral(", set by hand");
        emit message(text);
    }
    // Comes last, so that a slot reading of() or followedSystem() gets the new state.
    emit locationChanged(character, place.system);
}

QList<Locations::Location> Locations::all() const
{
    QList<Location> known;
    for (auto it = located.cbegin(); it != located.cend(); ++it)
        known.append({it.key(), it->system, it->index});
    std::sort(known.begin(), known.end(), [](const Location &a, const Location &b) {
        return byName(a.character, b.character);
    });
    return known;
}

std::optional<Locations::Location> Locations::of(const QString &character) const
{
    const auto found = located.constFind(character);
    if (found == located.cend())
        return std::nullopt;
    return Location{character, found->system, found->index};
}

QStringList Locations::placeable() const
{
    if (named.isEmpty())
        return {standIn};
    QStringList characters = named;
    std::sort(characters.begin(), characters.end(), byName);
    return characters;
}

QString Locations::text() const
{
    QStringList shown;
    for (const Location &location : all())
        shown.append(location.character + QStringLiteral(": ") + location.system);
    return shown.join(QStringLiteral(" \u00b7 "));
}
