// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/distancealert.h"
#include "intel/characterreach.h"
#include "intel/locations.h"
#include "intel/starmap.h"

QList<Alert> DistanceAlert::alertsFor(const IntelReader::Reading &reading) const
{
    QList<Alert> alerts;
    if (reading.own)
        return alerts;
    const bool several = locations.count() >= 2;
    for (const IntelReader::System &named : reading.systems) {
        if (named.kind != IntelReader::Kind::Report || !named.inRange)
            continue;
        const std::optional<CharacterReach::Nearest> from = reach.nearest(named.system);
        if (!from)
            continue;
        QString text = map.system(named.system).name + QStringLiteral(", ");
        if (from->jumps == 0)
            text += QStringLiteral("in system");
        else if (from->jumps == 1)
            text += QStringLiteral("1 jump");
        else
            text += QStringLiteral("%1 jumps").arg(from->jumps);
        if (several)
            text += QStringLiteral(" from ") + from->character;
        if (!named.seen.isEmpty())
            text += QStringLiteral(", ") + named.seen.spoken();
        alerts.append({named.system, from->jumps, text});
    }
    return alerts;
}
