// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef ALERTSPEECH_H
#define ALERTSPEECH_H

#include <QObject>
#include <QString>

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
// - start() and say() return at once. The engine gets the texts in the order they were given,
//   each once; a text given while the engine connects waits until it has connected. As with
//   QTextToSpeech::say, each text cuts off the one before. A blank text is never handed on, as it
//   would only cut off the alert before it.
// - A failure, while connecting or at any text, is told once per outage: message() with
//   "Alerts cannot be spoken: " and the engine's own account. When speech works again, on a fresh
//   engine, message() says "Alerts can be spoken again".
// - After a failure, texts are dropped until one comes retryInterval or more after the last failed
//   attempt; that one is tried on a freshly made engine. An engine that fails at a text after it
//   had worked may have lost a service that has since come back, so that text gets a fresh engine
//   at once, within the same rule. Nothing is tried while no text comes: no timer runs.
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

    explicit AlertSpeech(QObject *parent = nullptr,
                         std::chrono::milliseconds retryInterval = defaultRetryInterval);
    ~AlertSpeech() override;

    // Makes the engine now, so that a failure shows at once and the first alert finds it ready.
    void start();
    void say(const QString &text);

    State state() const { return currentState; }

    // Whether a speech thread of this process has set about making an engine.
    static bool engineTried();

signals:
    // A line for the activity log.
    void message(const QString &message);
    void stateChanged(AlertSpeech::State state);

private:
    void setState(AlertSpeech::State state);

    QThread *thread = nullptr;
    SpeechWorker *worker = nullptr;
    State currentState = Off;
};

#endif // ALERTSPEECH_H
