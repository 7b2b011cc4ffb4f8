// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/alertturns.h"

#include <utility>

// The entry passes speakAnyway as true, so its text is spoken even where the list's alarm has
// speech turned off. If nothing of it can begin, the interrupted turn goes to the waiting distance
// alerts instead.
void AlertTurns::entry(const QString &text, Clock::time_point now)
{
    interrupt();
    if (!begin(alarms.forList(), text, true, now))
        next(now);
}

void AlertTurns::trial(const Alarm &alarm, const QString &text, Clock::time_point now)
{
    interrupt();
    if (!begin(alarm, text, false, now))
        next(now);
}

void AlertTurns::offer(const QList<QList<Alert>> &reports, Clock::time_point came)
{
    for (const QList<Alert> &report : reports)
        queue.offer(report, came);
    next(came);
}

void AlertTurns::soundEnded(bool played, Clock::time_point now)
{
    // An end that arrives after its sound was cut off finds another phase and must not start a
    // second alert.
    if (phase != Phase::Sound)
        return;
    // A sound begun at 10.0 s and ended at 12.5 s holds the queue for 2500 ms.
    queue.hold(std::chrono::duration_cast<std::chrono::milliseconds>(now - soundBegan));
    // Where the sound could not be played, the words are heard all the same.
    const QString text = std::exchange(words, QString());
    if ((speakAfterSound || !played) && players.speak(text)) {
        phase = Phase::Words;
        return;
    }
    phase = Phase::Idle;
    next(now);
}

void AlertTurns::speechEnded(Clock::time_point now)
{
    // When an entry with a sound cuts off speech, the stopped speech's end can still arrive during
    // Phase::Sound; it must not end that sound's turn.
    if (phase != Phase::Words)
        return;
    phase = Phase::Idle;
    next(now);
}

bool AlertTurns::begin(const Alarm &alarm, const QString &text, bool speakAnyway,
                       Clock::time_point now)
{
    const bool speak = alarm.speak || speakAnyway;
    if (!alarm.sound.isEmpty()) {
        phase = Phase::Sound;
        // Kept even when the alarm does not speak, since soundEnded() falls back to the words if
        // the sound fails.
        words = text;
        speakAfterSound = speak;
        soundBegan = now;
        players.playSound(alarm.sound, alarm.volume);
        return true;
    }
    if (speak && players.speak(text)) {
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
    // Each pass takes one alert; one that begin() cannot start leaves the phase idle, so the loop
    // tries the next until one begins or the queue gives none.
    while (phase == Phase::Idle) {
        const std::optional<Alert> alert = queue.next(now);
        if (!alert)
            return;
        distanceAlert = begin(alarms.atDistance(alert->distance), alert->text, false, now);
    }
}
