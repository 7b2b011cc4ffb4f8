// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "recordingengine.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

RecordingEngine::RecordingEngine(QObject *parent)
    : QTextToSpeechEngine(parent)
    , m_voice(createVoice(QStringLiteral("Recorder"), m_locale, QVoice::Unknown, QVoice::Other,
                          QVariant()))
{
    if (failsAt("start")) {
        m_state = QTextToSpeech::Error;
        m_errorReason = QTextToSpeech::ErrorReason::Initialization;
        m_errorString = QStringLiteral("the recorder was told to fail at start");
    }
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
    return {m_locale};
}

QList<QVoice> RecordingEngine::availableVoices() const
{
    return {m_voice};
}

void RecordingEngine::say(const QString &text)
{
    if (failsAt("start"))
        return;
    if (failsAt("say")) {
        fail(QTextToSpeech::ErrorReason::Playback, QStringLiteral("the recorder was told to fail"));
        return;
    }
    m_errorReason = QTextToSpeech::ErrorReason::NoError;
    m_errorString.clear();
    setState(QTextToSpeech::Ready);
    const QString path = qEnvironmentVariable("CHATLOG_SENTINEL_TTS_RECORD");
    if (path.isEmpty())
        return;
    QFile record(path);
    if (!record.open(QIODevice::WriteOnly | QIODevice::Append))
        qFatal("recording engine: cannot write %s", qPrintable(path));
    // A JSON string per line keeps texts with line breaks or odd characters intact.
    QByteArray line = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    line.append('\n');
    record.write(line);
}

void RecordingEngine::synthesize(const QString &)
{
    // The program only ever speaks; a synthesis request means something changed under the tests.
    qFatal("recording engine: unexpected synthesize()");
}

void RecordingEngine::stop(QTextToSpeech::BoundaryHint) { }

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
    m_locale = locale;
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
