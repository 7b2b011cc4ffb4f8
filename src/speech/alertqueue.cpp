// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/alertqueue.h"

#include <algorithm>

// Decides which alert is spoken next and which are held back. Reports feed the waiting list;
// handing an alert out moves it to the record of what was said, whose former entry is kept so that
// a cut-off can restore it.
void AlertQueue::offer(QList<Alert> report, Clock::time_point came)
{
    std::stable_sort(report.begin(), report.end(),
                     [](const Alert &a, const Alert &b) { return a.distance < b.distance; });
    bool news = false;
    for (const Alert &alert : std::as_const(report)) {
        const auto same = std::find_if(waiting.begin(), waiting.end(),
                                       [&](const Waiting &w) { return w.alert.key == alert.key; });
        if (same != waiting.end()) {
            same->alert = alert;
            continue;
        }
        const auto said = lastSaid.constFind(alert.key);
        // Said at 3 jumps, a system is hushed at 3 or 4 jumps 40 seconds later, but not at 2.
        const bool hushed = said != lastSaid.cend() && came - said->at < repeatInterval
                && alert.distance >= said->distance;
        // The loop runs on after the news, so that farther alerts can still update waiting ones.
        if (hushed || news)
            continue;
        waiting.append({alert, came});
        news = true;
    }
}

std::optional<Alert> AlertQueue::next(Clock::time_point now)
{
    waiting.removeIf([&](const Waiting &w) { return now - w.came > staleAfter; });
    if (waiting.isEmpty())
        return std::nullopt;
    const auto nearest = std::min_element(
            waiting.cbegin(), waiting.cend(),
            [](const Waiting &a, const Waiting &b) { return a.alert.distance < b.alert.distance; });
    const Alert alert = nearest->alert;
    waiting.erase(nearest);
    lastGiven = alert.key;
    const auto before = lastSaid.constFind(alert.key);
    saidBefore = before == lastSaid.cend() ? std::nullopt : std::optional<Said>(*before);
    lastSaid.insert(alert.key, {now, alert.distance});
    return alert;
}

void AlertQueue::cutOff()
{
    if (!lastGiven)
        return;
    // Restoring the former entry keeps an earlier, complete announcement hushing repeats.
    if (saidBefore)
        lastSaid.insert(*lastGiven, *saidBefore);
    else
        lastSaid.remove(*lastGiven);
    lastGiven.reset();
}

void AlertQueue::hold(std::chrono::milliseconds length)
{
    // Moving the arrival 2 seconds on lets an alert wait 12 in all.
    for (Waiting &w : waiting)
        w.came += length;
}
