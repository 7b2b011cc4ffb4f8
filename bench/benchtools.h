// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef BENCHTOOLS_H
#define BENCHTOOLS_H

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

QT_BEGIN_NAMESPACE
class QEventLoop;
QT_END_NAMESPACE
#include <utility>

class MainWindow;
QT_BEGIN_NAMESPACE
class QTextBrowser;
class QWidget;
QT_END_NAMESPACE

double elapsedMs(const std::function<void()> &work);
double median(QList<double> values);
// The median of a few runs, in milliseconds, so that one slow run does not decide the figure.
double medianMs(const std::function<void()> &work, int runs = 5);
// Medians of two kinds of work run by turns, so that a drift of the machine (its file cache, other
// processes) weighs on both alike.
std::pair<double, double> medianPairMs(const std::function<void()> &first,
                                       const std::function<void()> &second, int runs = 7);
void row(const char *what, int count, double ms, double referenceMs);

// One file per channel and day, 20 files a channel: names like a real directory's.
QString makeDirectory(const QString &home, int files);
// Shows the widget at that size and waits until it is on the screen.
void showAt(QWidget &widget, int width, int height);
// Selects the channel in the catalogue and presses "Add ->".
void monitor(MainWindow &window, const QString &channel);
void poll(MainWindow &window);
QTextBrowser *activityLog(MainWindow &window);
int logLineCount(MainWindow &window);
// Runs the event loop until the activity log holds that many lines.
void waitForLog(MainWindow &window, int lines);

// The path of an intel channel's file that lines given to intel stand for, which no bench opens.
QString intelLogPath();
// Chat lines in the client's own format, as the tests' fixture writes them.
QByteArray clientLines(int first, int count);
// A whole log file of the channel in that format: its start (mark and header), then the lines.
QByteArray clientLog(const QString &channel, int lines);
// The lines that the start of such a file is read as.
int clientLogStartLines(const QString &channel);
bool appendToFile(const QString &path, const QByteArray &bytes);

qint64 residentKiB();
qint64 peakResidentKiB();
// Starts the peak over from the present size.
void resetPeakResident();
// Lets the event loop run for that long, as an idle program does.
void runEventLoop(int ms);
// CPU time of the process so far, user and system, in milliseconds.
double cpuMs();

// What a user feels as a frozen window: the longest time the event loop went without running,
// seen as the longest gap between the beats of a 1 ms timer.
class StallMeter : public QObject
{
public:
    StallMeter();
    // Runs the interaction from within the event loop and keeps the loop running for settleMs
    // afterwards, so that what it leaves for later counts too; returns the longest stall in ms.
    double measure(const std::function<void()> &interaction, int settleMs = 300);
    // The same for steps that a user takes one after the other, gapMs apart.
    double measureSteps(const QList<std::function<void()>> &steps, int gapMs = 30,
                        int settleMs = 300);
    // The same, with the loop kept running until done() holds.
    double measureUntil(const std::function<void()> &interaction,
                        const std::function<bool()> &done);
    // Called from within an interaction, leaves what it took so far out of the longest stall.
    void startOver();

private:
    void beat();
    double run(const std::function<void()> &interaction, QEventLoop &loop);

    QTimer heartbeat;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

#endif // BENCHTOOLS_H
