// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/characterreach.h"
#include "intel/starmap.h"

#include <algorithm>

void CharacterReach::setRange(int jumps)
{
    rangeJumps = qMax(jumps, off);
    for (Character &character : characters)
        updateReach(character);
    updateNearby();
}

void CharacterReach::setLocation(const QString &name, const QString &system)
{
    auto character = std::find_if(characters.begin(), characters.end(),
                                  [&](const Character &known) { return known.name == name; });
    if (character == characters.end()) {
        if (system.isEmpty())
            return;
        characters.append({name, QString(), {}});
        character = characters.end() - 1;
    }
    character->system = system;
    updateReach(*character);
    updateNearby();
}

void CharacterReach::clear()
{
    characters.clear();
    nearby.clear();
}

void CharacterReach::updateReach(Character &character)
{
    character.reach.clear();
    const int at = character.system.isEmpty() ? -1 : map.indexOfName(character.system);
    if (at < 0)
        return;
    for (const StarMap::Reach &reach : map.within(at, rangeJumps))
        character.reach.insert(reach.system, reach.jumps);
}

void CharacterReach::updateNearby()
{
    nearby.clear();
    for (const Character &character : std::as_const(characters)) {
        for (auto it = character.reach.cbegin(); it != character.reach.cend(); ++it)
            nearby.insert(it.key());
    }
}

std::optional<CharacterReach::Nearest> CharacterReach::nearest(int system) const
{
    std::optional<Nearest> found;
    for (const Character &character : characters) {
        const int away = character.reach.value(system, -1);
        if (away >= 0 && (!found || away < found->jumps))
            found = Nearest{character.name, away};
    }
    return found;
}

int CharacterReach::located() const
{
    return int(
            std::count_if(characters.cbegin(), characters.cend(),
                          [](const Character &character) { return !character.system.isEmpty(); }));
}
