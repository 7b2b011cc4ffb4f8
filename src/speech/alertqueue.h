// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef ALERTQUEUE_H
#define ALERTQUEUE_H

#include "speech/alert.h"

#include <QHash>
#include <QList>

#include <chrono>
#include <optional>

// The distance alerts that wait their turn to be spoken, so that none cuts off another, and what
// was said of each system lately. The time is always the caller's: nothing here waits or reads a
// clock.
//
// Its rules:
// - A report comes as its alerts, one for each system it reports, in any order; the queue takes
//   them nearest first, the first given on a tie. An alert whose key was said within
//   repeatInterval is hushed: not said again, unless it is nearer now than it was then.
// - Of a report's alerts, each whose key waits takes the place of the waiting one, with its newer
//   count and ships, and keeps its time; the nearest that neither waits nor is hushed is the news
//   and waits from now on. A report whose every system waits or is hushed adds nothing new.
// - next() gives the alert to begin now: the nearest of those that wait, the first come on a tie,
//   which counts as said from then. One that has waited longer than staleAfter is dropped, as old
//   news, but the time that hold() gives for a sound played meanwhile does not count.
// - cutOff() tells that the alert last given was cut off before its end: it counts as not said,
//   so that the next report of its system is spoken.
class AlertQueue
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds repeatInterval{60};
    static constexpr std::chrono::seconds staleAfter{10};

    // The alerts of a report that came at the time given.
    void offer(QList<Alert> report, Clock::time_point came);
    std::optional<Alert> next(Clock::time_point now);
    void cutOff();
    // The alerts that wait now may wait this much longer.
    void hold(std::chrono::milliseconds length);
    bool isEmpty() const { return waiting.isEmpty(); }

private:
    struct Waiting
    {
        Alert alert;
        Clock::time_point came;
    };
    struct Said
    {
        Clock::time_point at;
        int distance;
    };

    // In the order they came.
    QList<Waiting> waiting;
    QHash<int, Said> lastSaid;
    // The alert last given, and what was said of its key before it.
    std::optional<int> lastGiven;
    std::optional<Said> saidBefore;
};

#endif // ALERTQUEUE_H
