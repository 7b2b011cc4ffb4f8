// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef ALERTQUEUE_H
#define ALERTQUEUE_H

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// The distance alerts that wait their turn to be spoken, so that none cuts off another, and what
// was said of each system lately. The time is always the caller's: nothing here waits or reads a
// clock.
//
// Its rules:
// - A report comes as its alerts, one for each system it reports, nearest first; a key names the
//   system. Of them, the first whose key waits, or that was not said lately, is taken: an alert
//   whose key was said within repeatInterval is not said again unless it is nearer now than it was
//   then. The others go.
// - An alert taken replaces the one of its key that waits; else it waits with the others.
// - next() gives the alert to begin now: the nearest of those that wait, the first come on a tie.
//   One that has waited longer than staleAfter is dropped, as the map has shown it meanwhile. The
//   alert given counts as said then.
class AlertQueue
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds repeatInterval{60};
    static constexpr std::chrono::seconds staleAfter{10};

    struct Alert
    {
        int key;
        int distance;
        QString text;
    };

    // The alerts of a report that came at the time given.
    void offer(const QList<Alert> &report, Clock::time_point came);
    std::optional<Alert> next(Clock::time_point now);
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
};

#endif // ALERTQUEUE_H
