// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "benchtools.h"
#include "chatlogfixture.h"
#include "mainwindow.h"
#include "windowprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

// Measures work and prints the figures as table rows, builds the chat logs that the benches read,
// drives a MainWindow through its named widgets and reads the process's memory and CPU use. The
// timing helpers all rest on elapsedMs, with medians taken over repeated runs. A bench on a window
// calls monitor, then poll, then waitForLog, which counts lines with logLineCount. StallMeter's
// public measurements all end in run, which shares clock, last and longest with beat and
// startOver.
double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Sorts its own copy, so the caller's list keeps its order. An even count gives the upper of the
// two middle values: of 1, 2, 3 and 4 it is 3. The list must not be empty.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double medianMs(const std::function<void()> &work, int runs)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i)
        times.append(elapsedMs(work));
    return median(times);
}

std::pair<double, double> medianPairMs(const std::function<void()> &first,
                                       const std::function<void()> &second, int runs)
{
    QList<double> firstTimes;
    QList<double> secondTimes;
    for (int i = 0; i < runs; ++i) {
        firstTimes.append(elapsedMs(first));
        secondTimes.append(elapsedMs(second));
    }
    return {median(firstTimes), median(secondTimes)};
}

void row(const char *what, int count, double ms, double referenceMs)
{
    std::printf("%-38s %7d %10.2f %10.2f %7.2f\n", what, count, ms, referenceMs, ms / referenceMs);
}

QString intelLogPath()
{
    return QStringLiteral("/logs/Intel_20240315_184502_1.txt");
}

QString makeDirectory(const QString &home, int files)
{
    const QString directory = home + QStringLiteral("/Documents/EVE/logs/Chatlogs");
    QDir().mkpath(directory);
    // At least one channel, as the count is a divisor below: 1000 files make 50 channels, 10 files
    // make one.
    const int channels = std::max(1, files / 20);
    for (int i = 0; i < files; ++i) {
        // The month moves on first and the day only after twelve months, so a channel's names stay
        // distinct. With 50 channels, file 650 is the fourteenth of channel 0000: 13 % 12 gives
        // month 02 and 13 / 12 gives day 02.
        const QString name = QStringLiteral("Channel %1_2024%2%3_184502_1234567890.txt")
                                     .arg(i % channels, 4, 10, QLatin1Char('0'))
                                     .arg(1 + (i / channels) % 12, 2, 10, QLatin1Char('0'))
                                     .arg(1 + (i / channels / 12) % 28, 2, 10, QLatin1Char('0'));
        QFile file(directory + u'/' + name);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(file.fileName()));
    }
    return directory;
}

void showAt(QWidget &widget, int width, int height)
{
    widget.resize(width, height);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        qFatal("the window did not show");
}

void monitor(MainWindow &window, const QString &channel)
{
    auto *catalogue = window.findChild<QListWidget *>(QStringLiteral("listWidgetChatChannels"));
    const QList<QListWidgetItem *> items = catalogue->findItems(channel, Qt::MatchExactly);
    if (items.isEmpty())
        qFatal("no channel %s", qPrintable(channel));
    catalogue->setCurrentItem(items.first());
    window.findChild<QPushButton *>(QStringLiteral("pushButtonAddChannel"))->click();
}

void poll(MainWindow &window)
{
    if (!WindowProbe::poll(&window))
        qFatal("the window has no poll timer");
}

QTextBrowser *activityLog(MainWindow &window)
{
    return window.findChild<QTextBrowser *>(QStringLiteral("textBrowserLogOutput"));
}

int logLineCount(MainWindow &window)
{
    const QTextDocument *log = activityLog(window)->document();
    // An empty QTextDocument still has one block, which would count as a line.
    return log->isEmpty() ? 0 : log->blockCount();
}

void waitForLog(MainWindow &window, int lines)
{
    // Sleeps between events instead of spinning. There is no time limit, so the count must be one
    // that the log reaches.
    while (logLineCount(window) < lines)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QByteArray clientLines(int first, int count)
{
    QStringList texts;
    texts.reserve(count);
    for (int i = first; i < first + count; ++i) {
        texts.append(QStringLiteral("[ 2024.03.15 18:45:09 ] Pilot %1 > x up in Jita, %2 hostiles "
                                    "on the gate, need help")
                             .arg(i % 500)
                             .arg(i));
    }
    // Encoded at once: a line at a time, a million lines leave the bench's memory in pieces
    // that the figures of the program's memory would count.
    return ChatLogFixture::lines(ChatLogFixture::Format::Client, texts);
}

QByteArray clientLog(const QString &channel, int lines)
{
    QByteArray log = ChatLogFixture::fileStart(ChatLogFixture::Format::Client, channel);
    // Encodes in pieces of 10,000 lines: 25,000 lines take two full pieces and one of 5,000. With
    // 0 lines only the file's start is returned.
    for (int first = 0; first < lines; first += 10000)
        log += clientLines(first, std::min(10000, lines - first));
    return log;
}

int clientLogStartLines(const QString &channel)
{
    return int(ChatLogFixture::startLines(ChatLogFixture::Format::Client, channel).size());
}

bool appendToFile(const QString &path, const QByteArray &bytes)
{
    // Append creates a file that is not there yet, and the file is closed on return, so a poll
    // that follows finds the bytes.
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

static qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line such as "VmRSS:   1234 kB" is cut to "1234 kB", of which the first word is the
        // number.
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

qint64 residentKiB()
{
    return statusKiB("VmRSS:");
}

qint64 peakResidentKiB()
{
    return statusKiB("VmHWM:");
}

void resetPeakResident()
{
    // On Linux, writing 5 here sets VmHWM back to the current resident size. If the file cannot be
    // opened, the old peak stays.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &time) {
        return time.tv_sec * 1e3 + time.tv_usec / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

StallMeter::StallMeter()
{
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    connect(&heartbeat, &QTimer::timeout, this, &StallMeter::beat);
}

void StallMeter::beat()
{
    // A blocked loop delays the beat: with the last one at 10 ms and the next at 130 ms, the stall
    // is 120 ms.
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
}

void StallMeter::startOver()
{
    last = clock.nsecsElapsed();
    longest = 0;
}

double StallMeter::run(const std::function<void()> &interaction, QEventLoop &loop)
{
    clock.start();
    last = 0;
    longest = 0;
    heartbeat.start();
    // Fires only once the loop runs, so the interaction is timed as an event among others, with
    // the heartbeat already started.
    QTimer::singleShot(0, this, interaction);
    loop.exec();
    heartbeat.stop();
    // The loop can quit before an overdue heartbeat fires; this last beat counts the gap still
    // open then.
    beat();
    return longest / 1e6;
}

double StallMeter::measure(const std::function<void()> &interaction, int settleMs)
{
    QEventLoop loop;
    QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
    return run(interaction, loop);
}

double StallMeter::measureSteps(const QList<std::function<void()>> &steps, int gapMs, int settleMs)
{
    return measure(
            [&] {
                // The later steps are scheduled before the first one runs, so a slow step does not
                // push them back, as with a user who keeps clicking. Four steps 30 ms apart are
                // due at 0, 30, 60 and 90 ms, within a loop of 4 * 30 + 300 = 420 ms. The list
                // must hold at least one step.
                for (int i = 1; i < steps.size(); ++i)
                    QTimer::singleShot(i * gapMs, this, steps.at(i));
                steps.first()();
            },
            int(steps.size()) * gapMs + settleMs);
}

double StallMeter::measureUntil(const std::function<void()> &interaction,
                                const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer check;
    // done() runs on the same event loop as the heartbeat, so its own time counts towards the
    // stall and it should be cheap. The loop ends only when it holds.
    connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    return run(interaction, loop);
}
