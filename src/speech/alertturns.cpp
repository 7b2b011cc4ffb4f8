// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/alertturns.h"

#include <utility>

void AlertTurns::entry(const QString &text, Clock::time_point now)
{
    interrupt();
    if (!begin(alarms.forList(), text, true))
        next(now);
}

void AlertTurns::trial(const Alarm &alarm, const QString &text, Clock::time_point now)
{
    interrupt();
    if (!begin(alarm, text, false))
        next(now);
}

void AlertTurns::offer(const QList<QList<Alert>> &reports, Clock::time_point came)
{
    for (const QList<Alert> &report : reports)
        queue.offer(report, came);
    next(came);
}

void AlertTurns::soundEnded(Clock::time_point now)
{
    if (phase != Phase::Sound)
        return;
    if (!words.isEmpty() && players.speak(std::exchange(words, QString()))) {
        phase = Phase::Words;
        return;
    }
    phase = Phase::Idle;
    next(now);
}

void AlertTurns::speechEnded(Clock::time_point now)
{
    if (phase != Phase::Words)
        return;
    phase = Phase::Idle;
    next(now);
}

bool AlertTurns::begin(const Alarm &alarm, const QString &text, bool speakAnyway)
{
    const bool speak = alarm.speak || speakAnyway;
    if (!alarm.sound.isEmpty() && players.playSound(alarm.sound, alarm.volume)) {
        queue.hold(players.lengthOf(alarm.sound));
        phase = Phase::Sound;
        words = speak ? text : QString();
        return true;
    }
    // Where the sound cannot be played, the words are heard all the same.
    if ((speak || !alarm.sound.isEmpty()) && players.speak(text)) {
        phase = Phase::Words;
        return true;
    }
    return false;
}

void AlertTurns::interrupt()
{
    if (phase == Phase::Idle)
        return;
    if (distanceAlert)
        queue.cutOff();
    if (phase == Phase::Sound)
        players.stopSound();
    else
        players.stopSpeech();
    phase = Phase::Idle;
    distanceAlert = false;
    words.clear();
}

void AlertTurns::next(Clock::time_point now)
{
    distanceAlert = false;
    while (phase == Phase::Idle) {
        const std::optional<Alert> alert = queue.next(now);
        if (!alert)
            return;
        distanceAlert = begin(alarms.atDistance(alert->distance), alert->text, false);
    }
}
