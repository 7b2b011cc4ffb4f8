// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef SYSTEMREPORTS_H
#define SYSTEMREPORTS_H

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>

// What the intel channels told of each system lately, as the intel map shows it: a report lights a
// system, a clear turns it cleared, and either fades away over fadeTime. The time is always the
// caller's, so that nothing here waits or reads a clock.
//
// Its rules:
// - Each system keeps its last kept entries, newest first by the time they came at.
// - A system's state is that of its newest entry while that is younger than fadeTime, and none
//   after; its fade goes from 0 when the entry came to 1 when it is fadeTime old.
class SystemReports
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::minutes fadeTime{10};
    static constexpr int kept = 5;

    enum class State { None, Reported, Cleared };

    struct Entry
    {
        Clock::time_point at;
        QString time; // as the line gives it, "18:45:09"
        QString sender;
        QString message;
        bool clear = false;
    };

    void add(int system, const Entry &entry);
    void clear() { entries.clear(); }

    State state(int system, Clock::time_point now) const;
    double fade(int system, Clock::time_point now) const;
    // The system's entries, newest first.
    QList<Entry> recent(int system) const { return entries.value(system); }
    // Whether some system's state will still change with time.
    bool isFading(Clock::time_point now) const;

private:
    QHash<int, QList<Entry>> entries;
};

#endif // SYSTEMREPORTS_H
