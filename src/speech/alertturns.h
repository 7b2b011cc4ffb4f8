// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef ALERTTURNS_H
#define ALERTTURNS_H

#include "speech/alarms.h"
#include "speech/alertqueue.h"

#include <QList>
#include <QString>

#include <chrono>

// Who is heard, and when: the alerts of alert.list entries and of distances, each heard whole, in
// one of three phases: idle, its sound, its words. The sound and the words are the players'
// (Players); the time is the caller's.
//
// Its rules:
// - An alert is its alarm's sound (Alarms: by the distance, or the list's for an entry), then its
//   words where the alarm speaks or has no sound it could play; an alarm with neither is silent.
//   A sound that cannot be played does not keep its alert from being spoken.
// - An entry is heard at once: it cuts off what is heard, sound and words; a distance alert it
//   cuts off counts as not said (AlertQueue::cutOff()).
// - Distance alerts take turns (AlertQueue): the next begins only once nothing is heard, so that a
//   distance alert's sound and words are never cut off by another. The time a sound plays does
//   not count against the alerts that wait (AlertQueue::hold()).
// - An alert that cannot be spoken now is dropped, and the next one tried.
class AlertTurns
{
public:
    using Clock = AlertQueue::Clock;

    // What the turns ask of the players of sounds and words.
    class Players
    {
    public:
        virtual ~Players() = default;
        // Plays the sound at the volume, stopping any sound before it; soundEnded() is to follow,
        // telling whether it was played.
        virtual void playSound(const QString &sound, int volume) = 0;
        virtual void stopSound() = 0;
        // Speaks the text, cutting off any before it; speechEnded() is to follow. False where it
        // cannot be spoken now.
        virtual bool speak(const QString &text) = 0;
        virtual void stopSpeech() = 0;
    };

    explicit AlertTurns(Players &players)
        : players(players)
    { }

    void setAlarms(const Alarms &alarms) { this->alarms = alarms; }
    // An alert.list entry's text.
    void entry(const QString &text, Clock::time_point now);
    // A sample of the alarm, heard at once as an entry is: its sound, then the text where it
    // speaks.
    void trial(const Alarm &alarm, const QString &text, Clock::time_point now);
    // The reports of distance alerts that came together.
    void offer(const QList<QList<Alert>> &reports, Clock::time_point came);
    void soundEnded(bool played, Clock::time_point now);
    void speechEnded(Clock::time_point now);

    bool isIdle() const { return phase == Phase::Idle; }

private:
    enum class Phase { Idle, Sound, Words };

    // Begins an alert of the alarm; false where nothing of it could be heard.
    bool begin(const Alarm &alarm, const QString &text, bool speakAnyway, Clock::time_point now);
    void interrupt();
    void next(Clock::time_point now);

    Players &players;
    Alarms alarms;
    AlertQueue queue;
    Phase phase = Phase::Idle;
    // What is heard now: a distance alert of the queue's, its words, and whether they come after
    // its sound, which began at soundBegan.
    bool distanceAlert = false;
    QString words;
    bool speakAfterSound = false;
    Clock::time_point soundBegan;
};

#endif // ALERTTURNS_H
