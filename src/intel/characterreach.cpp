// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/characterreach.h"
#include "intel/locations.h"
#include "intel/starmap.h"

#include <algorithm>

// Stores, for each character once located, the jumps to the systems within the range, and in
// nearby the union of those systems. A new range recomputes the reach of each character, a new
// location that of one; either way updateReach() has to run before updateNearby(), which rebuilds
// the union from the stored reaches. nearest() answers from them too, without asking the map.
void CharacterReach::setRange(int jumps)
{
    rangeJumps = qMax(jumps, off);
    for (Character &character : characters)
        updateReach(character);
    updateNearby();
}

void CharacterReach::locationChanged(const QString &name)
{
    auto character = std::find_if(characters.begin(), characters.end(),
                                  [&](const Character &known) { return known.name == name; });
    if (character == characters.end()) {
        // An unknown name without a location is not added. A known character that loses its
        // location stays, with an empty reach, and so keeps its place for ties.
        if (!locations.of(name))
            return;
        characters.append({name, {}});
        character = characters.end() - 1;
    }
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
    const std::optional<Locations::Location> location = locations.of(character.name);
    if (!location || location->index < 0)
        return;
    for (const StarMap::Reach &reach : map.within(location->index, rangeJumps))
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
        // The strict comparison keeps the earlier character on a tie: of 3, 2 and 2 jumps, the
        // second is found.
        if (away >= 0 && (!found || away < found->jumps))
            found = Nearest{character.name, away};
    }
    return found;
}
