// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/alertqueue.h"

#include <algorithm>

void AlertQueue::offer(const QList<Alert> &report, Clock::time_point came)
{
    for (const Alert &alert : report) {
        const auto same = std::find_if(waiting.begin(), waiting.end(),
                                       [&](const Waiting &w) { return w.alert.key == alert.key; });
        const auto said = lastSaid.constFind(alert.key);
        const bool hushed = said != lastSaid.cend() && came - said->at < repeatInterval
                && alert.distance >= said->distance;
        if (same == waiting.end() && hushed)
            continue;
        if (same != waiting.end())
            waiting.erase(same);
        waiting.append({alert, came});
        return;
    }
}

std::optional<AlertQueue::Alert> AlertQueue::next(Clock::time_point now)
{
    waiting.removeIf([&](const Waiting &w) { return now - w.came > staleAfter; });
    if (waiting.isEmpty())
        return std::nullopt;
    const auto nearest = std::min_element(
            waiting.cbegin(), waiting.cend(),
            [](const Waiting &a, const Waiting &b) { return a.alert.distance < b.alert.distance; });
    const Alert alert = nearest->alert;
    waiting.erase(nearest);
    lastSaid.insert(alert.key, {now, alert.distance});
    return alert;
}
