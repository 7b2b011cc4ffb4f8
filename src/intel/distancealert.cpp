// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/distancealert.h"
#include "intel/characterreach.h"
#include "intel/starmap.h"

#include <algorithm>

QString DistanceAlert::textFor(const IntelReader::Reading &reading, Clock::time_point now)
{
    if (reading.own)
        return QString();
    struct Candidate
    {
        int system;
        CharacterReach::Nearest from;
    };
    QList<Candidate> candidates;
    for (const IntelReader::System &named : reading.systems) {
        if (named.kind != IntelReader::Kind::Report || !named.inRange)
            continue;
        if (const std::optional<CharacterReach::Nearest> from = reach.nearest(named.system))
            candidates.append({named.system, *from});
    }
    std::stable_sort(
            candidates.begin(), candidates.end(),
            [](const Candidate &a, const Candidate &b) { return a.from.jumps < b.from.jumps; });
    const auto fresh = std::find_if(candidates.cbegin(), candidates.cend(), [&](const auto &c) {
        const auto said = lastSaid.constFind(c.system);
        return said == lastSaid.cend() || now - said->at >= repeatInterval
                || c.from.jumps < said->jumps;
    });
    if (fresh == candidates.cend())
        return QString();
    lastSaid.insert(fresh->system, {now, fresh->from.jumps});

    const int distance = fresh->from.jumps;
    QString text = map.system(fresh->system).name + QStringLiteral(", ");
    if (distance == 0)
        text += QStringLiteral("in system");
    else if (distance == 1)
        text += QStringLiteral("1 jump");
    else
        text += QStringLiteral("%1 jumps").arg(distance);
    if (reach.located() >= 2)
        text += QStringLiteral(" from ") + fresh->from.character;
    return text;
}
