// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/speechengine.h"

#include <QMetaEnum>
#include <QScopedValueRollback>
#include <QTextToSpeech>

#include <algorithm>

// Whether a speech thread has set about making an engine.
std::atomic<bool> SpeechEngine::tried = false;

SpeechEngine::SpeechEngine(std::chrono::milliseconds retryInterval,
                           std::chrono::milliseconds beginTimeout, QObject *parent)
    : QObject(parent)
    , retryInterval(retryInterval)
    , beginTimeout(beginTimeout)
{
    utteranceBound.setSingleShot(true);
    connect(&utteranceBound, &QTimer::timeout, this, &SpeechEngine::utteranceEnded);
}

void SpeechEngine::start()
{
    if (textToSpeech)
        return;
    {
        QScopedValueRollback<bool> guard(attempting, true);
        connectEngine();
    }
    tell();
}

bool SpeechEngine::speak(const QString &text)
{
    ++utterance;
    {
        QScopedValueRollback<bool> guard(attempting, true);
        const bool due = retryDue();
        bool fresh = false;
        if (!textToSpeech || broken) {
            // It cannot be spoken now, and nothing is tried again this soon.
            if (broken && !due)
                return false;
            connectEngine();
            fresh = true;
        }
        if (!broken)
            begin(text);
        // An engine that had worked can have lost a service that has come back since.
        if (broken && !fresh && due) {
            connectEngine();
            if (!broken)
                begin(text);
        }
    }
    tell();
    return speaking;
}

void SpeechEngine::begin(const QString &text)
{
    // Set first: an engine may tell that it began before say() returns.
    speaking = true;
    begun = false;
    utteranceBound.start(beginTimeout);
    textToSpeech->say(text);
}

void SpeechEngine::stop()
{
    if (speaking && textToSpeech && !broken)
        textToSpeech->stop();
}

void SpeechEngine::utteranceEnded()
{
    if (!speaking)
        return;
    speaking = false;
    begun = false;
    utteranceBound.stop();
    // Not from within the engine's own signal, nor within speak(); and only if no text was given
    // since.
    QMetaObject::invokeMethod(
            this,
            [this, ending = utterance] {
                if (ending == utterance && !speaking)
                    emit ended();
            },
            Qt::QueuedConnection);
}

void SpeechEngine::connectEngine()
{
    delete textToSpeech;
    broken = false;
    emit stateChanged(AlertSpeech::Connecting);
    tried = true;
    textToSpeech = new QTextToSpeech(this);
    connect(textToSpeech, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Error) {
            engineFailed();
        } else if (state == QTextToSpeech::Speaking && speaking) {
            begun = true;
            utteranceBound.start(AlertSpeech::longestUtterance);
        } else if (state == QTextToSpeech::Ready && begun) {
            // A Ready before the text began is the end of the one it cut off.
            utteranceEnded();
        }
    });
    // Some failures come without a change of state, as when a failed engine is tried again.
    connect(textToSpeech, &QTextToSpeech::errorOccurred, this, &SpeechEngine::engineFailed);
    if (textToSpeech->state() == QTextToSpeech::Error) {
        engineFailed();
        return;
    }
    ownLocale = textToSpeech->locale();
    ownVoice = textToSpeech->voice();
    ownRate = textToSpeech->rate();
    ownVolume = textToSpeech->volume();
    applyVoice();
    emit stateChanged(AlertSpeech::Ready);
}

void SpeechEngine::engineFailed()
{
    broken = true;
    sinceFailedAttempt.start();
    emit stateChanged(AlertSpeech::Failed);
    utteranceEnded();
    if (!attempting)
        tell();
}

void SpeechEngine::setVoice(const Voice &chosen)
{
    voice = chosen;
    applyVoice();
}

void SpeechEngine::applyVoice()
{
    if (!textToSpeech || broken)
        return;
    const QLocale locale = voice.language.isEmpty() ? ownLocale : QLocale(voice.language);
    if (textToSpeech->locale() != locale)
        textToSpeech->setLocale(locale);
    if (!voice.name.isEmpty()) {
        const QList<QVoice> voices = textToSpeech->availableVoices();
        const auto named = std::find_if(voices.cbegin(), voices.cend(), [&](const QVoice &known) {
            return known.name() == voice.name;
        });
        if (named != voices.cend() && textToSpeech->voice() != *named)
            textToSpeech->setVoice(*named);
    } else if (voice.language.isEmpty() && textToSpeech->voice() != ownVoice) {
        textToSpeech->setVoice(ownVoice);
    }
    const double rate = voice.rate.value_or(ownRate);
    if (textToSpeech->rate() != rate)
        textToSpeech->setRate(rate);
    const double volume = voice.volume ? *voice.volume / 100.0 : ownVolume;
    if (textToSpeech->volume() != volume)
        textToSpeech->setVolume(volume);
}

void SpeechEngine::listVoices(const QString &language)
{
    start();
    if (broken) {
        emit voicesListed({}, language, {});
        return;
    }
    QStringList languages;
    for (const QLocale &locale : textToSpeech->availableLocales()) {
        // Voices of no known language come as the C locale, which names none.
        if (locale.language() != QLocale::C)
            languages.append(locale.name());
    }
    languages.sort();
    languages.removeDuplicates();
    // The engine lists the voices of its present language alone.
    const QLocale current = textToSpeech->locale();
    const QVoice currentVoice = textToSpeech->voice();
    const QLocale asked = language.isEmpty() ? current : QLocale(language);
    if (asked != current)
        textToSpeech->setLocale(asked);
    QStringList voices;
    for (const QVoice &known : textToSpeech->availableVoices())
        voices.append(known.name());
    if (asked != current) {
        textToSpeech->setLocale(current);
        textToSpeech->setVoice(currentVoice);
    }
    emit voicesListed(languages, asked.name(), voices);
}

bool SpeechEngine::retryDue() const
{
    return !sinceFailedAttempt.isValid() || sinceFailedAttempt.elapsed() >= retryInterval.count();
}

// One line when an outage begins, and one when speech works again.
void SpeechEngine::tell()
{
    if (broken == outageTold)
        return;
    outageTold = broken;
    emit message(broken ? QStringLiteral("Alerts cannot be spoken: ") + failure()
                        : QStringLiteral("Alerts can be spoken again"));
}

// What Qt tells of the failure: the engine, where it failed and the engine's own words.
QString SpeechEngine::failure() const
{
    const QString engine = textToSpeech->engine();
    QString failure;
    if (engine.isEmpty()) {
        // Qt names no engine when none is installed, and after 6.4 also when the one it chose
        // could not be made.
        const QStringList installed = QTextToSpeech::availableEngines();
        failure = installed.isEmpty()
                ? QStringLiteral("no speech engine is installed")
                : QStringLiteral("no speech engine could be started (installed: %1)")
                          .arg(installed.join(QStringLiteral(", ")));
    } else {
        failure = QStringLiteral("speech engine \"%1\" failed").arg(engine);
        const QTextToSpeech::ErrorReason reason = textToSpeech->errorReason();
        if (reason != QTextToSpeech::ErrorReason::NoError) {
            const char *key
                    = QMetaEnum::fromType<QTextToSpeech::ErrorReason>().valueToKey(int(reason));
            failure += QStringLiteral(" in ") + QString::fromLatin1(key).toLower();
        }
    }
    const QString detail = textToSpeech->errorString();
    if (!detail.isEmpty())
        failure += QStringLiteral(": ") + detail;
    return failure;
}
