// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef ALERTSPEECH_H
#define ALERTSPEECH_H

#include "speech/alertqueue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

QT_BEGIN_NAMESPACE
class QThread;
QT_END_NAMESPACE

class SpeechWorker;

// Speaks the texts of alerts through the platform's default speech engine. The engine lives in a
// thread of its own, so that the window keeps answering while it connects to its service, which
// can take seconds (Qt's speech-dispatcher engine lists every voice as it is made) or hang.
//
// Its rules:
// - start(), say() and sayInTurn() return at once. The engine gets the texts in the order they
//   were given, each once; a text given while the engine connects waits until it has connected. A
//   blank text is never handed on, as it would only cut off the alert before it.
// - A text given to say() is spoken at once, and, as with QTextToSpeech::say, cuts off what is
//   being spoken.
// - The alerts given to sayInTurn() never cut anything off: they wait their turn (AlertQueue)
//   while anything is spoken, from the engine's telling that it began to its telling that it
//   ended, and go on after the texts of say(). Qt 6.4 has no queue of its own. The reports given
//   in one turn of the event loop, as a poll's lines, reach the queue together, so that the
//   nearest of them is said first. An engine that does not tell within beginTimeout that it
//   began, or within longestUtterance that it ended, is taken to have ended then.
// - A failure, while connecting or at any text, is told once per outage: message() with
//   "Alerts cannot be spoken: " and the engine's own account. When speech works again, on a fresh
//   engine, message() says "Alerts can be spoken again".
// - After a failure, texts are dropped until one comes retryInterval or more after the last failed
//   attempt; that one is tried on a freshly made engine. An engine that fails at a text after it
//   had worked may have lost a service that has since come back, so that text gets a fresh engine
//   at once, within the same rule. Nothing is tried while no text comes: no timer runs for it.
// - Destroying it waits up to a second for its thread to let go of the engine. A thread still in
//   the engine's making then is left to end by itself once the engine has been made.
class AlertSpeech : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum State { Off, Connecting, Ready, Failed };
    Q_ENUM(State)

    using Alert = AlertQueue::Alert;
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
    // The alerts of one report, one for each system it reports, nearest first.
    void sayInTurn(const QList<Alert> &report);

    State state() const { return currentState; }

    // Whether a speech thread of this process has set about making an engine.
    static bool engineTried();

signals:
    // A line for the activity log.
    void message(const QString &message);
    void stateChanged(AlertSpeech::State state);

private:
    void setState(AlertSpeech::State state);
    void handOverReports();

    QThread *thread = nullptr;
    SpeechWorker *worker = nullptr;
    State currentState = Off;
    // The reports given in this turn of the event loop, and when the first of them came.
    QList<QList<Alert>> reports;
    AlertQueue::Clock::time_point reportsCame;
    QTimer handOver;
};

#endif // ALERTSPEECH_H
