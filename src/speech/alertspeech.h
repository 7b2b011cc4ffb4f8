// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef ALERTSPEECH_H
#define ALERTSPEECH_H

#include "speech/alarms.h"
#include "speech/alert.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>

QT_BEGIN_NAMESPACE
class QThread;
QT_END_NAMESPACE

class AlarmSounds;
class SpeechWorker;

// Makes alerts heard: their alarm sounds (AlarmSounds) and their words, through the platform's
// default speech engine (SpeechEngine), in turns (AlertTurns). The engine and the turns live in a
// thread of their own, so that the window keeps answering while the engine connects to its
// service, which can take seconds (Qt's speech-dispatcher engine lists every voice as it is made)
// or hang; the sounds play in the GUI thread.
//
// Its rules:
// - Every call returns at once; what it asks is done in the speech thread in the order asked. A
//   text given while the engine connects waits until it has connected. A blank text is never
//   handed on, as it would only cut off the alert before it.
// - A text given to say(), an alert.list entry's, is heard at once: it cuts off what is heard, its
//   alarm's sound first where the alarms give it one.
// - The alerts given to sayInTurn() never cut anything off: they wait their turn (AlertTurns,
//   AlertQueue) while anything is heard, and go on after the entries. The reports given in one
//   turn of the event loop reach the queue together, so that the nearest of them is heard first.
// - setAlarms() sets the sounds, their volumes, what is spoken and the voice, from then on;
//   setVoice() the voice alone; tryAlarm() plays an alarm and its sample text as an entry is
//   heard. listVoices() has voicesListed() tell the engine's languages and the voices of one.
// - The engine's failures and returns are told by message() (SpeechEngine), and so are the sounds
//   that cannot be played (AlarmSounds).
// - Destroying it waits up to a second for its thread to let go of the engine. A thread still in
//   the engine's making then is left to end by itself once the engine has been made.
class AlertSpeech : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum State { Off, Connecting, Ready, Failed };
    Q_ENUM(State)

    static constexpr std::chrono::milliseconds defaultRetryInterval{15000};
    static constexpr std::chrono::milliseconds defaultBeginTimeout{5000};
    static constexpr std::chrono::seconds longestUtterance{30};

    explicit AlertSpeech(QObject *parent = nullptr,
                         std::chrono::milliseconds retryInterval = defaultRetryInterval,
                         std::chrono::milliseconds beginTimeout = defaultBeginTimeout);
    ~AlertSpeech() override;

    // Makes the engine now, so that a failure shows at once and the first alert finds it ready.
    void start();
    void say(const QString &text);
    // The alerts of one report, one for each system it reports.
    void sayInTurn(const QList<Alert> &report);

    void setAlarms(const Alarms &alarms);
    void setVoice(const Voice &voice);
    void tryAlarm(const Alarm &alarm, const QString &text);
    void listVoices(const QString &language);

    State state() const { return currentState; }

    // Whether a speech thread of this process has set about making an engine.
    static bool engineTried();

signals:
    // A line for the activity log.
    void message(const QString &message);
    void stateChanged(AlertSpeech::State state);
    void voicesListed(const QStringList &languages, const QString &language,
                      const QStringList &voices);

private:
    void setState(AlertSpeech::State state);
    void handOverReports();

    QThread *thread = nullptr;
    // In the GUI thread, where Qt sets up the platform's audio.
    AlarmSounds *sounds = nullptr;
    SpeechWorker *worker = nullptr;
    State currentState = Off;
    // The reports given in this turn of the event loop, and when the first of them came.
    QList<QList<Alert>> reports;
    std::chrono::steady_clock::time_point reportsCame;
    QTimer handOver;
};

#endif // ALERTSPEECH_H
