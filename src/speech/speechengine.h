// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef SPEECHENGINE_H
#define SPEECHENGINE_H

#include "speech/alarms.h"
#include "speech/alertspeech.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVoice>

#include <atomic>
#include <chrono>
#include <optional>

QT_BEGIN_NAMESPACE
class QTextToSpeech;
QT_END_NAMESPACE

// The platform's default speech engine and its life: connecting to its service, failing, and
// coming back, in the thread that made it. Who speaks when is AlertTurns'.
//
// Its rules:
// - speak() gives a text to the engine, cutting off what it speaks, and tells ended() once it has
//   been spoken: when the engine tells that it began and then that it is ready again, or, from an
//   engine that does not tell, beginTimeout after it was given or longestUtterance after it began.
// - A failure, while connecting or at any text, is told once per outage: message() with "Alerts
//   cannot be spoken: " and the engine's own account. When speech works again, on a fresh engine,
//   message() says "Alerts can be spoken again". stateChanged() follows the engine's life.
// - After a failure, texts are dropped (speak() returns false) until one comes retryInterval or
//   more after the last failed attempt; that one is tried on a freshly made engine. An engine that
//   fails at a text after it had worked may have lost a service that has since come back, so that
//   text gets a fresh engine at once, within the same rule. Nothing is tried while no text comes.
// - The voice (Alarms' Voice) holds for every engine made from then on: what it sets, the language
//   first, then the voice of that language by its name, the rate and the volume; what it does not
//   set is the engine's own as it was made, which is the platform's setting.
// - listVoices() tells voicesListed() the engine's languages, and the voices of the one asked.
class SpeechEngine : public QObject
{
    Q_OBJECT

public:
    SpeechEngine(std::chrono::milliseconds retryInterval, std::chrono::milliseconds beginTimeout,
                 QObject *parent = nullptr);

    // Makes the engine now, unless there is one.
    void start();
    // False where the text cannot be spoken now; ended() follows otherwise.
    bool speak(const QString &text);
    void stop();
    void setVoice(const Voice &voice);
    void listVoices(const QString &language);

    // Whether a speech thread of this process has set about making an engine.
    static bool engineTried() { return tried; }

signals:
    void ended();
    void message(const QString &message);
    void stateChanged(AlertSpeech::State state);
    void voicesListed(const QStringList &languages, const QString &language,
                      const QStringList &voices);

private:
    void begin(const QString &text);
    void connectEngine();
    void engineFailed();
    void utteranceEnded();
    void applyVoice();
    bool retryDue() const;
    void tell();
    QString failure() const;

    QTextToSpeech *textToSpeech = nullptr;
    const std::chrono::milliseconds retryInterval;
    const std::chrono::milliseconds beginTimeout;
    // Since the last attempt that failed; invalid while none has.
    QElapsedTimer sinceFailedAttempt;
    // Whether textToSpeech has failed; it is not used again.
    bool broken = false;
    // Whether the log has been told of the present outage.
    bool outageTold = false;
    // While start() or speak() works, failures are told once it is done.
    bool attempting = false;
    // Whether a text given to the engine has not ended yet, and whether the engine told it began.
    bool speaking = false;
    bool begun = false;
    // Counts the texts given, so that the end of one cut off is not taken for the next one's.
    quint64 utterance = 0;
    // Ends an utterance whose beginning or end the engine does not tell.
    QTimer utteranceBound{this};
    Voice voice;
    // The engine's own settings as it was made, which a voice that sets nothing leaves.
    QLocale ownLocale;
    QVoice ownVoice;
    double ownRate = 0;
    double ownVolume = 1;
    static std::atomic<bool> tried;
};

#endif // SPEECHENGINE_H
