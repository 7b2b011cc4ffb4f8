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
#include <utility>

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
    SpeechWorker(std::chrono::milliseconds retryInterval, std::chrono::milliseconds beginTimeout);

    void start();
    void say(const QString &text);
    void sayInTurn(const QList<QList<AlertQueue::Alert>> &reports,
                   AlertQueue::Clock::time_point came);

signals:
    void message(const QString &message);
    void stateChanged(AlertSpeech::State state);

private:
    void begin(const QString &text);
    void speakNext();
    void utteranceEnded();
    void connectEngine();
    void engineFailed();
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
    // While start() or say() works, failures are told once it is done.
    bool attempting = false;
    // The distance alerts that wait their turn.
    AlertQueue queue;
    // Whether a text given to the engine has not ended yet, and whether the engine told it began.
    bool speaking = false;
    bool begun = false;
    // Ends an utterance whose beginning or end the engine does not tell.
    QTimer utteranceBound{this};
};

SpeechWorker::SpeechWorker(std::chrono::milliseconds retryInterval,
                           std::chrono::milliseconds beginTimeout)
    : retryInterval(retryInterval)
    , beginTimeout(beginTimeout)
{
    utteranceBound.setSingleShot(true);
    connect(&utteranceBound, &QTimer::timeout, this, &SpeechWorker::utteranceEnded);
}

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

void SpeechWorker::sayInTurn(const QList<QList<AlertQueue::Alert>> &reports,
                             AlertQueue::Clock::time_point came)
{
    for (const QList<AlertQueue::Alert> &report : reports)
        queue.offer(report, came);
    speakNext();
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
            begin(text);
        // An engine that had worked can have lost a service that has come back since.
        if (broken && !fresh && due) {
            connectEngine();
            if (!broken)
                begin(text);
        }
    }
    tell();
}

void SpeechWorker::begin(const QString &text)
{
    // Set first: an engine may tell that it began before say() returns.
    speaking = true;
    begun = false;
    utteranceBound.start(beginTimeout);
    textToSpeech->say(text);
}

void SpeechWorker::speakNext()
{
    // An alert that cannot be spoken now is dropped, and the next one tried.
    while (!speaking) {
        const std::optional<AlertQueue::Alert> next = queue.next(AlertQueue::Clock::now());
        if (!next)
            return;
        say(next->text);
    }
}

void SpeechWorker::utteranceEnded()
{
    if (!speaking)
        return;
    speaking = false;
    begun = false;
    utteranceBound.stop();
    // Not from within the engine's own signal.
    QMetaObject::invokeMethod(this, &SpeechWorker::speakNext, Qt::QueuedConnection);
}

void SpeechWorker::connectEngine()
{
    delete textToSpeech;
    broken = false;
    emit stateChanged(AlertSpeech::Connecting);
    engineTriedInAThread = true;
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
    utteranceEnded();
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

AlertSpeech::AlertSpeech(QObject *parent, std::chrono::milliseconds retryInterval,
                         std::chrono::milliseconds beginTimeout)
    : QObject(parent)
    , thread(new QThread)
    , worker(new SpeechWorker(retryInterval, beginTimeout))
{
    handOver.setSingleShot(true);
    handOver.setInterval(0);
    connect(&handOver, &QTimer::timeout, this, &AlertSpeech::handOverReports);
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
        reportsCame = AlertQueue::Clock::now();
        handOver.start();
    }
    reports.append(kept);
}

void AlertSpeech::handOverReports()
{
    QMetaObject::invokeMethod(
            worker,
            [worker = worker, reports = std::exchange(reports, {}), came = reportsCame] {
                worker->sayInTurn(reports, came);
            },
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
