// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/distancealert.h"
#include "intel/characterreach.h"
#include "intel/locations.h"
#include "intel/starmap.h"

// Turns what was read from a chat line into alerts: its systems are filtered down to reports
// within range, each is measured from the nearest character, and its text is put together with
// spokenDistance() wording the jumps.
QString DistanceAlert::spokenDistance(int jumps)
{
    if (jumps == 0)
        return QStringLiteral("in system");
    return jumps == 1 ? QStringLiteral("1 jump") : QStringLiteral("%1 jumps").arg(jumps);
}

QList<Alert> DistanceAlert::alertsFor(const IntelReader::Reading &reading) const
{
    QList<Alert> alerts;
    if (reading.own)
        return alerts;
    // Counts the located characters, not those in range of the system, so the name is said even
    // where only one of two is near.
    const bool several = locations.count() >= 2;
    for (const IntelReader::System &named : reading.systems) {
        if (named.kind != IntelReader::Kind::Report || !named.inRange)
            continue;
        const std::optional<CharacterReach::Nearest> from = reach.nearest(named.system);
        if (!from)
            continue;
        QString text = map.system(named.system).name + QStringLiteral(", ")
                + spokenDistance(from->jumps);
        if (several)
            text += QStringLiteral(" from ") + from->character;
        if (!named.seen.isEmpty())
            text += QStringLiteral(", ") + named.seen.spoken();
        alerts.append({named.system, from->jumps, text});
    }
    return alerts;
}
