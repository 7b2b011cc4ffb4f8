// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/systemreports.h"

#include <algorithm>

// Files each entry into its system's list by time, so that the first entry alone decides state,
// fade and isFading. Those read first() unchecked, which holds because add never leaves a list
// empty.
void SystemReports::add(int system, const Entry &entry)
{
    QList<Entry> &list = entries[system];
    const auto place = std::find_if(list.begin(), list.end(),
                                    [&](const Entry &newer) { return newer.at <= entry.at; });
    list.insert(place, entry);
    // An entry older than all five kept ones lands at index 5 and is cut off again at once.
    if (list.size() > kept)
        list.resize(kept);
}

SystemReports::State SystemReports::state(int system, Clock::time_point now) const
{
    const auto found = entries.constFind(system);
    if (found == entries.cend() || now - found->first().at >= fadeTime)
        return State::None;
    return found->first().clear ? State::Cleared : State::Reported;
}

double SystemReports::fade(int system, Clock::time_point now) const
{
    const auto found = entries.constFind(system);
    if (found == entries.cend())
        return 1;
    const std::chrono::duration<double> age = now - found->first().at;
    // An entry 150 seconds old gives 150 / 600 = 0.25; the clamp covers times before it came.
    return std::clamp(age / std::chrono::duration<double>(fadeTime), 0.0, 1.0);
}

bool SystemReports::isFading(Clock::time_point now) const
{
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&](const QList<Entry> &list) { return now - list.first().at < fadeTime; });
}
