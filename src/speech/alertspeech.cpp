// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/alertspeech.h"
#include "speech/alarmsounds.h"
#include "speech/alertturns.h"
#include "speech/speechengine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <utility>

// How long closing waits for the speech thread to let go of its engine; one that still connects
// is not waited for longer.
static constexpr int shutdownWaitMs = 1000;
// The thread last joined, deleted only when the next one is: Qt's threads are detached, so that
// a joined thread can still be ending when its QThread goes, and the data they share is then
// left to it alone, which a process that ends meanwhile never frees. GUI thread only.
static QThread *lastJoined = nullptr;

using Clock = AlertTurns::Clock;

// The players of sounds and words, and their turns, in the speech thread; the sounds play in the
// GUI thread, asked and told by queued calls, each play by its number.
class SpeechWorker : public QObject, public AlertTurns::Players
{
    Q_OBJECT

public:
    SpeechWorker(AlarmSounds *sounds, std::chrono::milliseconds retryInterval,
                 std::chrono::milliseconds beginTimeout)
        : engine(new SpeechEngine(retryInterval, beginTimeout, this))
        , sounds(sounds)
    {
        connect(engine, &SpeechEngine::ended, this, [this] { turns.speechEnded(Clock::now()); });
        connect(sounds, &AlarmSounds::ended, this, [this](quint64 number, bool played) {
            if (number == playing)
                turns.soundEnded(played, Clock::now());
        });
    }

    void playSound(const QString &sound, int volume) override
    {
        QMetaObject::invokeMethod(
                sounds,
                [sounds = sounds, number = ++playing, sound, volume] {
                    sounds->play(number, sound, volume);
                },
                Qt::QueuedConnection);
    }
    void stopSound() override
    {
        ++playing;
        QMetaObject::invokeMethod(sounds, &AlarmSounds::stop, Qt::QueuedConnection);
    }
    bool speak(const QString &text) override { return engine->speak(text); }
    void stopSpeech() override { engine->stop(); }

    void setAlarms(const Alarms &alarms)
    {
        turns.setAlarms(alarms);
        engine->setVoice(alarms.voice());
    }

    SpeechEngine *const engine;
    AlertTurns turns{*this};

private:
    AlarmSounds *const sounds;
    // The number of the sound asked for last; the end of another is none of the turns' business.
    quint64 playing = 0;
};

AlertSpeech::AlertSpeech(QObject *parent, std::chrono::milliseconds retryInterval,
                         std::chrono::milliseconds beginTimeout)
    : QObject(parent)
    , thread(new QThread)
    , sounds(new AlarmSounds(this))
    , worker(new SpeechWorker(sounds, retryInterval, beginTimeout))
{
    handOver.setSingleShot(true);
    handOver.setInterval(0);
    connect(&handOver, &QTimer::timeout, this, &AlertSpeech::handOverReports);
    thread->setObjectName(QStringLiteral("alert speech"));
    worker->moveToThread(thread);
    connect(worker->engine, &SpeechEngine::message, this, &AlertSpeech::message);
    connect(sounds, &AlarmSounds::message, this, &AlertSpeech::message);
    connect(worker->engine, &SpeechEngine::stateChanged, this, &AlertSpeech::setState);
    connect(worker->engine, &SpeechEngine::voicesListed, this, &AlertSpeech::voicesListed);
    // The worker, and the engine with it, go in their own thread, as the thread ends.
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    // A thread left behind at closing goes once it has ended, if anything still runs then.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

AlertSpeech::~AlertSpeech()
{
    thread->quit();
    if (thread->wait(QDeadlineTimer(shutdownWaitMs))) {
        // Its end has asked the event loop to delete it; that is done here instead.
        QCoreApplication::removePostedEvents(thread);
        delete lastJoined;
        lastJoined = thread;
    }
}

bool AlertSpeech::engineTried()
{
    return SpeechEngine::engineTried();
}

void AlertSpeech::start()
{
    QMetaObject::invokeMethod(
            worker, [worker = worker] { worker->engine->start(); }, Qt::QueuedConnection);
}

void AlertSpeech::say(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    QMetaObject::invokeMethod(
            worker, [worker = worker, text] { worker->turns.entry(text, Clock::now()); },
            Qt::QueuedConnection);
}

void AlertSpeech::sayInTurn(const QList<Alert> &report)
{
    QList<Alert> kept;
    for (const Alert &alert : report) {
        if (!alert.text.trimmed().isEmpty())
            kept.append(alert);
    }
    if (kept.isEmpty())
        return;
    if (reports.isEmpty()) {
        reportsCame = Clock::now();
        handOver.start();
    }
    reports.append(kept);
}

void AlertSpeech::handOverReports()
{
    QMetaObject::invokeMethod(
            worker,
            [worker = worker, reports = std::exchange(reports, {}), came = reportsCame] {
                worker->turns.offer(reports, came);
            },
            Qt::QueuedConnection);
}

void AlertSpeech::setAlarms(const Alarms &alarms)
{
    sounds->load(alarms.sounds());
    QMetaObject::invokeMethod(
            worker, [worker = worker, alarms] { worker->setAlarms(alarms); }, Qt::QueuedConnection);
}

void AlertSpeech::setVoice(const Voice &voice)
{
    QMetaObject::invokeMethod(
            worker, [worker = worker, voice] { worker->engine->setVoice(voice); },
            Qt::QueuedConnection);
}

void AlertSpeech::tryAlarm(const Alarm &alarm, const QString &text)
{
    if (!alarm.sound.isEmpty())
        sounds->load({alarm.sound});
    QMetaObject::invokeMethod(
            worker,
            [worker = worker, alarm, text] { worker->turns.trial(alarm, text, Clock::now()); },
            Qt::QueuedConnection);
}

void AlertSpeech::listVoices(const QString &language)
{
    QMetaObject::invokeMethod(
            worker, [worker = worker, language] { worker->engine->listVoices(language); },
            Qt::QueuedConnection);
}

void AlertSpeech::setState(AlertSpeech::State state)
{
    if (currentState == state)
        return;
    currentState = state;
    emit stateChanged(state);
}

#include "alertspeech.moc"
