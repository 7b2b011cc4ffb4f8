// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/alertspeech.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QScopedValueRollback>
#include <QTextToSpeech>
#include <QThread>

#include <atomic>

// How long closing waits for the speech thread to let go of its engine; one that still connects
// is not waited for longer.
static constexpr int shutdownWaitMs = 1000;
// Whether a speech thread has set about making an engine.
static std::atomic<bool> engineTriedInAThread = false;
// The thread last joined, deleted only when the next one is: Qt's threads are detached, so that
// a joined thread can still be ending when its QThread goes, and the data they share is then
// left to it alone, which a process that ends meanwhile never frees. GUI thread only.
static QThread *lastJoined = nullptr;

// The engine and what befell it, in the speech thread.
class SpeechWorker : public QObject
{
    Q_OBJECT

public:
    explicit SpeechWorker(std::chrono::milliseconds retryInterval)
        : retryInterval(retryInterval)
    { }

    void start();
    void say(const QString &text);

signals:
    void message(const QString &message);
    void stateChanged(AlertSpeech::State state);

private:
    void connectEngine();
    void engineFailed();
    bool retryDue() const;
    void tell();
    QString failure() const;

    QTextToSpeech *textToSpeech = nullptr;
    const std::chrono::milliseconds retryInterval;
    // Since the last attempt that failed; invalid while none has.
    QElapsedTimer sinceFailedAttempt;
    // Whether textToSpeech has failed; it is not used again.
    bool broken = false;
    // Whether the log has been told of the present outage.
    bool outageTold = false;
    // While start() or say() works, failures are told once it is done.
    bool attempting = false;
};

void SpeechWorker::start()
{
    if (textToSpeech)
        return;
    {
        QScopedValueRollback<bool> guard(attempting, true);
        connectEngine();
    }
    tell();
}

void SpeechWorker::say(const QString &text)
{
    {
        QScopedValueRollback<bool> guard(attempting, true);
        const bool due = retryDue();
        bool fresh = false;
        if (!textToSpeech || broken) {
            // It cannot be spoken now, and nothing is tried again this soon.
            if (broken && !due)
                return;
            connectEngine();
            fresh = true;
        }
        if (!broken)
            textToSpeech->say(text);
        // An engine that had worked can have lost a service that has come back since.
        if (broken && !fresh && due) {
            connectEngine();
            if (!broken)
                textToSpeech->say(text);
        }
    }
    tell();
}

void SpeechWorker::connectEngine()
{
    delete textToSpeech;
    broken = false;
    emit stateChanged(AlertSpeech::Connecting);
    engineTriedInAThread = true;
    textToSpeech = new QTextToSpeech(this);
    connect(textToSpeech, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Error)
            engineFailed();
    });
    // Some failures come without a change of state, as when a failed engine is tried again.
    connect(textToSpeech, &QTextToSpeech::errorOccurred, this, &SpeechWorker::engineFailed);
    if (textToSpeech->state() == QTextToSpeech::Error)
        engineFailed();
    else
        emit stateChanged(AlertSpeech::Ready);
}

void SpeechWorker::engineFailed()
{
    broken = true;
    sinceFailedAttempt.start();
    emit stateChanged(AlertSpeech::Failed);
    if (!attempting)
        tell();
}

bool SpeechWorker::retryDue() const
{
    return !sinceFailedAttempt.isValid() || sinceFailedAttempt.elapsed() >= retryInterval.count();
}

// One line when an outage begins, and one when speech works again.
void SpeechWorker::tell()
{
    if (broken == outageTold)
        return;
    outageTold = broken;
    emit message(broken ? QStringLiteral("Alerts cannot be spoken: ") + failure()
                        : QStringLiteral("Alerts can be spoken again"));
}

// What Qt tells of the failure: the engine, where it failed and the engine's own words.
QString SpeechWorker::failure() const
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

AlertSpeech::AlertSpeech(QObject *parent, std::chrono::milliseconds retryInterval)
    : QObject(parent)
    , thread(new QThread)
    , worker(new SpeechWorker(retryInterval))
{
    thread->setObjectName(QStringLiteral("alert speech"));
    worker->moveToThread(thread);
    connect(worker, &SpeechWorker::message, this, &AlertSpeech::message);
    connect(worker, &SpeechWorker::stateChanged, this, &AlertSpeech::setState);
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
    return engineTriedInAThread;
}

void AlertSpeech::start()
{
    QMetaObject::invokeMethod(
            worker, [worker = worker] { worker->start(); }, Qt::QueuedConnection);
}

void AlertSpeech::say(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    QMetaObject::invokeMethod(
            worker, [worker = worker, text] { worker->say(text); }, Qt::QueuedConnection);
}

void AlertSpeech::setState(AlertSpeech::State state)
{
    if (currentState == state)
        return;
    currentState = state;
    emit stateChanged(state);
}

#include "alertspeech.moc"
