// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef RECORDINGENGINE_H
#define RECORDINGENGINE_H

#include <QTextToSpeechEngine>
#include <QTimer>

// A speech engine for tests: it speaks nothing and appends every text it is given to the file
// named by CHATLOG_SENTINEL_TTS_RECORD, one JSON array of the text and when it began per line,
// the voice it is said in to the file named by CHATLOG_SENTINEL_TTS_VOICES (an array of the
// text, the voice's name, the language, the rate and the volume), and "made" and "gone" for each
// engine made and destroyed to the file named by CHATLOG_SENTINEL_TTS_EVENTS. It has the voices
// "Ann" and "Bob" in en_US, its language at first, "Greta" in de_DE and "Luc" in fr_FR. Each text
// takes as many seconds as CHATLOG_SENTINEL_TTS_SECONDS says (none by default): the engine is
// Speaking from say() until then, and Ready after, as real engines tell it. A text cut off by
// another, or by stop(), before its time is up is recorded once more, as the text, when, and "cut
// off". CHATLOG_SENTINEL_TTS_FAIL makes it fail as real engines do, for as long as it is set:
// "load" (no engine is made), "start" (a new engine starts in its error state and stays there),
// "say" (each text puts it into its error state) or "tell" (it speaks, and never tells that it
// began or ended). While the file that CHATLOG_SENTINEL_TTS_HOLD names exists, a new engine is
// still connecting: its constructor waits.
class RecordingEngine : public QTextToSpeechEngine
{
    Q_OBJECT

public:
    explicit RecordingEngine(QObject *parent = nullptr);
    ~RecordingEngine() override;

    QList<QLocale> availableLocales() const override;
    QList<QVoice> availableVoices() const override;

    void say(const QString &text) override;
    // Part of the engine interface from Qt 6.6 on, where it overrides.
    void synthesize(const QString &text);
    void stop(QTextToSpeech::BoundaryHint boundaryHint) override;
    void pause(QTextToSpeech::BoundaryHint boundaryHint) override;
    void resume() override;

    double rate() const override { return m_rate; }
    bool setRate(double rate) override;
    double pitch() const override { return m_pitch; }
    bool setPitch(double pitch) override;
    QLocale locale() const override { return m_locale; }
    bool setLocale(const QLocale &locale) override;
    double volume() const override { return m_volume; }
    bool setVolume(double volume) override;
    QVoice voice() const override { return m_voice; }
    bool setVoice(const QVoice &voice) override;
    QTextToSpeech::State state() const override { return m_state; }
    QTextToSpeech::ErrorReason errorReason() const override { return m_errorReason; }
    QString errorString() const override { return m_errorString; }

    static bool failsAt(const char *stage);

private:
    void setState(QTextToSpeech::State state);
    QList<QVoice> voicesOf(const QLocale &locale) const;
    void fail(QTextToSpeech::ErrorReason reason, const QString &text);
    void cutOff();

    double m_rate = 0.0;
    double m_pitch = 0.0;
    double m_volume = 1.0;
    QLocale m_locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QVoice m_voice;
    QTextToSpeech::State m_state = QTextToSpeech::Ready;
    QTextToSpeech::ErrorReason m_errorReason = QTextToSpeech::ErrorReason::NoError;
    QString m_errorString;
    bool m_failedAtStart = false;
    // The text being spoken, until its time is up.
    QString m_speaking;
    QTimer m_utterance;
};

#endif // RECORDINGENGINE_H
