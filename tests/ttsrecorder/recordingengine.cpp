// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "recordingengine.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

// Appends one line to the file that the variable names, if it names one.
static void appendTo(const char *variable, const QByteArray &line)
{
    const QString path = qEnvironmentVariable(variable);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        qFatal("recording engine: cannot write %s", qPrintable(path));
    file.write(line + '\n');
}

RecordingEngine::RecordingEngine(QObject *parent)
    : QTextToSpeechEngine(parent)
    , m_voice(voicesOf(m_locale).first())
{
    // Connects for as long as the hold file exists, as an engine whose service is slow to answer;
    // a bound keeps a test that forgets it from hanging.
    const QString hold = qEnvironmentVariable("CHATLOG_SENTINEL_TTS_HOLD");
    const QDeadlineTimer bound(30000);
    while (!hold.isEmpty() && QFile::exists(hold) && !bound.hasExpired())
        QThread::msleep(5);
    appendTo("CHATLOG_SENTINEL_TTS_EVENTS", "made");
    m_utterance.setSingleShot(true);
    m_utterance.setInterval(
            int(qEnvironmentVariable("CHATLOG_SENTINEL_TTS_SECONDS").toDouble() * 1000));
    connect(&m_utterance, &QTimer::timeout, this, [this] {
        m_speaking.clear();
        setState(QTextToSpeech::Ready);
    });
    if (failsAt("start")) {
        m_failedAtStart = true;
        m_state = QTextToSpeech::Error;
        m_errorReason = QTextToSpeech::ErrorReason::Initialization;
        m_errorString = QStringLiteral("the recorder was told to fail at start");
    }
}

RecordingEngine::~RecordingEngine()
{
    appendTo("CHATLOG_SENTINEL_TTS_EVENTS", "gone");
}

bool RecordingEngine::failsAt(const char *stage)
{
    return qgetenv("CHATLOG_SENTINEL_TTS_FAIL") == stage;
}

void RecordingEngine::setState(QTextToSpeech::State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// Like engines that try again at each text, it tells its error state at each failure.
void RecordingEngine::fail(QTextToSpeech::ErrorReason reason, const QString &text)
{
    m_errorReason = reason;
    m_errorString = text;
    m_state = QTextToSpeech::Error;
    emit stateChanged(m_state);
    emit errorOccurred(reason, text);
}

QList<QLocale> RecordingEngine::availableLocales() const
{
    return {QLocale(QLocale::English, QLocale::UnitedStates),
            QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)};
}

QList<QVoice> RecordingEngine::voicesOf(const QLocale &locale) const
{
    QStringList names;
    if (locale.language() == QLocale::German)
        names = {QStringLiteral("Greta")};
    else if (locale.language() == QLocale::French)
        names = {QStringLiteral("Luc")};
    else
        names = {QStringLiteral("Ann"), QStringLiteral("Bob")};
    QList<QVoice> voices;
    for (const QString &name : std::as_const(names))
        voices.append(createVoice(name, locale, QVoice::Unknown, QVoice::Other, QVariant()));
    return voices;
}

QList<QVoice> RecordingEngine::availableVoices() const
{
    return voicesOf(m_locale);
}

void RecordingEngine::say(const QString &text)
{
    if (m_failedAtStart)
        return;
    cutOff();
    if (failsAt("say")) {
        fail(QTextToSpeech::ErrorReason::Playback, QStringLiteral("the recorder was told to fail"));
        return;
    }
    m_errorReason = QTextToSpeech::ErrorReason::NoError;
    m_errorString.clear();
    setState(QTextToSpeech::Ready);
    // A JSON array per line keeps texts with line breaks or odd characters intact; the time, in
    // milliseconds since the epoch, tells the bench when it was spoken.
    appendTo("CHATLOG_SENTINEL_TTS_RECORD",
             QJsonDocument(QJsonArray{text, QDateTime::currentMSecsSinceEpoch()})
                     .toJson(QJsonDocument::Compact));
    appendTo("CHATLOG_SENTINEL_TTS_VOICES",
             QJsonDocument(QJsonArray{text, m_voice.name(), m_locale.name(), m_rate, m_volume})
                     .toJson(QJsonDocument::Compact));
    if (failsAt("tell"))
        return;
    m_speaking = text;
    setState(QTextToSpeech::Speaking);
    m_utterance.start();
}

// As a real engine does, the text being spoken ends at once, and says so.
void RecordingEngine::cutOff()
{
    if (!m_utterance.isActive())
        return;
    m_utterance.stop();
    appendTo("CHATLOG_SENTINEL_TTS_RECORD",
             QJsonDocument(QJsonArray{m_speaking, QDateTime::currentMSecsSinceEpoch(),
                                      QStringLiteral("cut off")})
                     .toJson(QJsonDocument::Compact));
    m_speaking.clear();
    setState(QTextToSpeech::Ready);
}

void RecordingEngine::synthesize(const QString &)
{
    // The program only ever speaks; a synthesis request means something changed under the tests.
    qFatal("recording engine: unexpected synthesize()");
}

void RecordingEngine::stop(QTextToSpeech::BoundaryHint)
{
    cutOff();
}

void RecordingEngine::pause(QTextToSpeech::BoundaryHint) { }

void RecordingEngine::resume() { }

bool RecordingEngine::setRate(double rate)
{
    m_rate = rate;
    return true;
}

bool RecordingEngine::setPitch(double pitch)
{
    m_pitch = pitch;
    return true;
}

bool RecordingEngine::setLocale(const QLocale &locale)
{
    if (!availableLocales().contains(locale))
        return false;
    // As real engines do, a language comes with its own first voice.
    m_locale = locale;
    m_voice = voicesOf(locale).first();
    return true;
}

bool RecordingEngine::setVolume(double volume)
{
    m_volume = volume;
    return true;
}

bool RecordingEngine::setVoice(const QVoice &voice)
{
    m_voice = voice;
    return true;
}
