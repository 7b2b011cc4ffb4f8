// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "startup.h"
#include "benchtools.h"
#include "mainwindow.h"
#include "speech/alertspeech.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaEnum>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextToSpeech>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

// The gaps between the beats of a 1 ms timer, from the first paint on.
class FirstPaintStallMeter : public QObject
{
public:
    // Keeps a reference to the caller's clock, which must outlive the meter. The heartbeat stays
    // off until the first paint, so work before that never counts as a stall.
    explicit FirstPaintStallMeter(const QElapsedTimer &sinceStart)
        : sinceStart(sinceStart)
    {
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        // A blocked event loop delivers a beat late, so the gap between two beats shows how long
        // it was held. Beats at 100, 101 and 141 ms give a longest gap of 40 ms. Even an idle loop
        // shows about 1 ms, the interval itself.
        connect(&heartbeat, &QTimer::timeout, this, [this, &sinceStart] {
            const qint64 now = sinceStart.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
    }

    // A filter sees the event before the window does, so firstPaint marks the beginning of the
    // painting, and the painting itself falls into the first gap.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && firstPaint < 0) {
            watched->removeEventFilter(this);
            firstPaint = sinceStart.nsecsElapsed();
            // The first gap is counted from the paint; from zero it would take in the whole
            // start-up.
            last = firstPaint;
            heartbeat.start();
        }
        // The event goes on to the window, which still has to paint itself.
        return false;
    }

    const QElapsedTimer &sinceStart;
    QTimer heartbeat;
    qint64 firstPaint = -1;
    qint64 last = 0;
    qint64 longest = 0;
};

// The figures of one start. paintMs stays negative unless the child's line could be read; state
// then holds the reason instead of the engine's state.
struct Start
{
    double paintMs = -1;
    double stallMs = -1;
    double readyMs = -1;
    QString state;
};

// The speech service's own processes, made in a runtime directory of the bench's: the one it
// starts, and one that the program may have started on demand, which writes its pid there.
void endSpeechService(QProcess &service, const QString &runtime)
{
    // Asks first and kills only after five seconds without an exit. Waiting in both cases means
    // that the process has ended before its runtime directory is removed.
    if (service.state() != QProcess::NotRunning) {
        service.terminate();
        if (!service.waitForFinished(5000)) {
            service.kill();
            service.waitForFinished();
        }
    }
    QFile pidFile(runtime + QStringLiteral("/speech-dispatcher/pid/speech-dispatcher.pid"));
    if (pidFile.open(QIODevice::ReadOnly)) {
        const qint64 pid = pidFile.readAll().trimmed().toLongLong();
        // Unreadable content gives 0, which kill would take as the caller's whole process group;
        // negative numbers address groups too, and 1 is the init process.
        if (pid > 1)
            ::kill(pid_t(pid), SIGTERM);
    }
}

// Makes one start in a fresh home and runtime directory, so that no settings or running service of
// the user's take part, and reads the figures from the child's output.
Start startOnce(bool serviceRunning)
{
    // Declared before both processes, so that the directory is removed only after their objects
    // are gone.
    QTemporaryDir root;
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    const QString home = root.filePath(QStringLiteral("home"));
    QDir().mkpath(runtime);
    // The XDG rules want a runtime directory that only its owner can enter.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    makeDirectory(home, 0);
    QDir().mkpath(root.filePath(QStringLiteral("work")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    // The machine's own engines, not the tests' recorder.
    environment.remove(QStringLiteral("QT_PLUGIN_PATH"));
    // The child is this same program started without arguments; the variable marks it as a single
    // start.
    environment.insert(QStringLiteral("BENCH_STARTUP_RUN"), QStringLiteral("1"));

    QProcess service;
    service.setProcessEnvironment(environment);
    service.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    service.setStandardErrorFile(QProcess::nullDevice());
    Start start;
    if (serviceRunning) {
        // Staying in the foreground makes the daemon itself the child of this QProcess, so that
        // endSpeechService can end it directly.
        service.start(
                QStringLiteral("speech-dispatcher"),
                {QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0")});
        const QString socket = runtime + QStringLiteral("/speech-dispatcher/speechd.sock");
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(socket) && waited.elapsed() < 10000)
            QThread::msleep(20);
        // Looks for the socket again instead of at the clock, as it may have appeared during the
        // last sleep.
        if (!QFile::exists(socket)) {
            endSpeechService(service, runtime);
            start.state = QStringLiteral("no service");
            return start;
        }
        // Let it finish loading its modules, as a service that has run for a while has.
        QThread::sleep(2);
    }

    QProcess run;
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(root.filePath(QStringLiteral("work")));
    // Standard output is kept for the figures, while warnings still reach the bench's own error
    // output.
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(), {});
    // Twice the minute after which the child quits by itself, so this meets only one that hangs.
    if (!run.waitForFinished(120000))
        run.kill();
    const QList<QByteArray> fields = run.readAllStandardOutput().trimmed().split(' ');
    // The fields go by place, in the order startupRun prints them: "412.3 18.0 1250.7 Ready" is a
    // paint, a stall, a ready time and a state. Empty output splits into one field and fails here.
    if (fields.size() == 4) {
        start.paintMs = fields.at(0).toDouble();
        start.stallMs = fields.at(1).toDouble();
        start.readyMs = fields.at(2).toDouble();
        start.state = QString::fromLatin1(fields.at(3));
    } else {
        start.state = QStringLiteral("no figures");
    }
    endSpeechService(service, runtime);
    return start;
}

} // namespace

int startupRun(const QElapsedTimer &sinceStart)
{
    FirstPaintStallMeter meter(sinceStart);
    MainWindow window;
    auto *speech = window.findChild<AlertSpeech *>();
    qint64 ready = -1;
    QObject::connect(speech, &AlertSpeech::stateChanged, &window, [&](AlertSpeech::State state) {
        // Only the first Ready or Failed sets the time; the printed state tells which it was.
        if (ready >= 0 || (state != AlertSpeech::Ready && state != AlertSpeech::Failed))
            return;
        ready = sinceStart.nsecsElapsed();
        // A little longer, for whatever the engine leaves for the window right after.
        QTimer::singleShot(300, qApp, &QCoreApplication::quit);
    });
    // Ends the loop if the engine never settles, so that a line is printed even then.
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    // Installed before the window is shown, or the first paint could pass unseen.
    window.installEventFilter(&meter);
    window.resize(800, 600);
    window.show();
    QApplication::exec();
    std::printf("%.1f %.1f %.1f %s\n", meter.firstPaint / 1e6, meter.longest / 1e6, ready / 1e6,
                QMetaEnum::fromType<AlertSpeech::State>().valueToKey(speech->state()));
    return 0;
}

void startupFigures(int runs)
{
    std::printf("\n%-38s %7s %10s %10s %10s\n", "start-up with real speech (ms)", "runs", "painted",
                "stall", "ready");
    if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty()
        || !QTextToSpeech::availableEngines().contains(QStringLiteral("speechd"))) {
        std::printf("skipped: no speech-dispatcher, or no Qt engine for it\n");
        return;
    }
    for (const bool running : {true, false}) {
        QList<double> paints, stalls, readies;
        QStringList states;
        for (int i = 0; i < runs; ++i) {
            const Start start = startOnce(running);
            // One failed start ends the runs of this case; the figures gathered before it are
            // still printed.
            if (start.paintMs < 0) {
                std::printf("%-38s skipped: %s\n", running ? "service running" : "service started",
                            qPrintable(start.state));
                break;
            }
            paints.append(start.paintMs);
            stalls.append(start.stallMs);
            readies.append(start.readyMs);
            states.append(start.state);
        }
        if (paints.isEmpty())
            continue;
        // Sorts its own copy and needs at least one value, which the check above ensures. 412.3,
        // 398.6 and 405.0 become "399-412".
        const auto range = [](QList<double> values) {
            std::sort(values.begin(), values.end());
            return QStringLiteral("%1-%2")
                    .arg(values.first(), 0, 'f', 0)
                    .arg(values.last(), 0, 'f', 0);
        };
        std::printf("%-38s %7lld %10s %10s %10s  median %.0f / %.1f / %.0f, engine %s\n",
                    running ? "speech service running" : "speech service started on demand",
                    qlonglong(paints.size()), qPrintable(range(paints)), qPrintable(range(stalls)),
                    qPrintable(range(readies)), median(paints), median(stalls), median(readies),
                    qPrintable(states.join(u',')));
    }
}
