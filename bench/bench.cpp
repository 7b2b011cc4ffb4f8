// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

// Prints how long the chat-log work takes at a veteran player's scale. Run by hand:
//   build/bench/chatlog-sentinel-bench
// BENCH_PARTS picks the tables
// ("startup,directory,alerts,distance,day,turns,map,long,read,interactions" by default),
// BENCH_FILES sets the directory sizes ("1000,10000,50000" by default), BENCH_LINES the number of
// lines of the big log read at once and of the alert matching (100,000 by default), BENCH_ENTRIES
// the number of alert entries (1,000 by default), BENCH_LOCAL_MIB the size of the Local log that
// distance alerts start beside (100 by default), BENCH_DAY_STEPS the steps of the day of intel, a
// second each (150 by default), BENCH_LONG_LINES the lines of the long run (1,000,000 by default),
// BENCH_INTERACTION_LINES the logs that the interactions are tried on ("100000,1000000" by default)
// and BENCH_QT_LAYOUT_LINES up to which of them Qt's own layout is tried beside (100,000 by
// default); BENCH_STARTUP_RUNS sets how often each start-up is tried (3 by default).
#include "benchtools.h"
#include "dayofintel.h"
#include "distance.h"
#include "intelmap.h"
#include "interactions.h"
#include "literalrules.h"
#include "logs/chatlogdirectory.h"
#include "logs/chatlogtext.h"
#include "mainwindow.h"
#include "speech/alertmatcher.h"
#include "startup.h"
#include "view/logview.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <cstdio>

// A day beside a busy channel: the log takes lines poll after poll, far past its bound.
static void longRun(int totalLines)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString path
            = makeDirectory(home.path(), 0) + QStringLiteral("/Long_20240315_184502_1.txt");
    if (!appendToFile(path, clientLog(QStringLiteral("Long"), 0)))
        qFatal("cannot write the long log");

    MainWindow window;
    window.resize(800, 600);
    window.show();
    monitor(window, QStringLiteral("Long"));
    poll(window);
    QTextDocument *log = activityLog(window)->document();
    int written = 0;
    const auto pollOf = [&](int lines) {
        if (!appendToFile(path, clientLines(written, lines)))
            qFatal("cannot append to the long log");
        written += lines;
        const int expected = logLineCount(window) + lines;
        return elapsedMs([&] {
            poll(window);
            waitForLog(window, expected);
            QCoreApplication::processEvents();
        });
    };
    const auto medianPoll = [&](int lines) {
        QList<double> times;
        for (int i = 0; i < 7; ++i)
            times.append(pollOf(lines));
        return median(times);
    };

    const auto resize = [&] {
        return elapsedMs([&] {
            window.resize(window.width() + 40, window.height());
            QCoreApplication::processEvents();
        });
    };

    // The first polls also paint the window for the first time.
    for (int i = 0; i < 3; ++i)
        pollOf(100);
    const double empty = medianPoll(100);
    const double emptyResize = resize();
    const qint64 residentBefore = residentKiB();
    const int linesBefore = log->blockCount();
    QList<double> polls;
    QElapsedTimer all;
    all.start();
    while (written < totalLines)
        polls.append(pollOf(1000));
    const double seconds = all.nsecsElapsed() / 1e9;
    const double perLine = (residentKiB() - residentBefore) * 1024.0
            / std::max(1, log->blockCount() - linesBefore);
    const double full = medianPoll(100);
    const double fullResize = resize();
    const double afterResize = pollOf(1);
    const double slowest = *std::max_element(polls.cbegin(), polls.cend());
    // A quiet channel: one line at a time, each the last line the view's cursor goes to.
    const qint64 residentTrickle = residentKiB();
    const int linesTrickle = log->blockCount();
    for (int i = 0; i < 5000; ++i)
        pollOf(1);
    const double trickle
            = (residentKiB() - residentTrickle) * 1024.0 / (log->blockCount() - linesTrickle);

    // The floor for memory: the same lines in a document that nothing lays out.
    const qint64 residentDetached = residentKiB();
    double detachedPerLine = 0;
    {
        QTextDocument detached;
        detached.setUndoRedoEnabled(false);
        for (int first = 0; first < 100000; first += 1000) {
            QStringList lines = ChatLogText::takeLines(clientLines(first, 1000),
                                                       ChatLogText::Encoding::Utf16LE, false)
                                        .lines;
            for (QString &line : lines)
                line.prepend(QStringLiteral("2024-03-15 18:45:09 New content in Long: "));
            // One insertion per poll, as the log makes it.
            LogView::appendTo(&detached, lines);
        }
        detachedPerLine = (residentKiB() - residentDetached) * 1024.0 / detached.blockCount();
    }

    std::printf("\n%-38s %7s %10s %10s %7s\n", "long run (ms)", "lines", "time", "reference",
                "ratio");
    row("poll of 100 lines, full log vs empty", log->blockCount(), full, empty);
    row("slowest poll of 1000 lines vs median", written, slowest, median(polls));
    row("window resize, full log vs empty", log->blockCount(), fullResize, emptyResize);
    row("poll of 1 line after it, vs 100 empty", log->blockCount(), afterResize, empty);
    std::printf("%-38s %7d %10.0f %10.0f %7.2f\n", "bytes per line, vs unlaid-out document",
                log->blockCount(), perLine, detachedPerLine, perLine / detachedPerLine);
    std::printf("%-38s %7d %10.0f %10.0f %7.2f\n", "the same, one line per poll", 5000, trickle,
                detachedPerLine, trickle / detachedPerLine);
    std::printf("%-38s %7d %10.1f %10s\n", "seconds for all polls", written, seconds, "");
}

static void firstRead(int lines)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString directory = makeDirectory(home.path(), 0);
    const QByteArray content = clientLog(QStringLiteral("Big"), lines);
    QFile file(directory + QStringLiteral("/Big_20240315_184502_1.txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the big log");
    file.close();

    const double decode = medianMs([&] {
        ChatLogText::takeLines(QByteArrayView(content).sliced(2), ChatLogText::Encoding::Utf16LE,
                               false);
    });
    QElapsedTimer timer;
    MainWindow window;
    window.show();
    monitor(window, QStringLiteral("Big"));
    timer.start();
    poll(window);
    waitForLog(window, lines + clientLogStartLines(QStringLiteral("Big")));
    const double read = timer.nsecsElapsed() / 1e6;
    // The reference: the same lines appended one paragraph at a time, as QTextEdit::append does.
    const QStringList decoded = ChatLogText::takeLines(QByteArrayView(content).sliced(2),
                                                       ChatLogText::Encoding::Utf16LE, false)
                                        .lines;
    QTextBrowser reference;
    reference.resize(activityLog(window)->size());
    reference.show();
    timer.restart();
    for (const QString &line : decoded) {
        reference.append(QStringLiteral("2024-03-15 18:45:09 New content in Big: ") + line);
        QTextCursor cursor = reference.textCursor();
        cursor.movePosition(QTextCursor::End);
        reference.setTextCursor(cursor);
    }
    const double oneByOne = timer.nsecsElapsed() / 1e6;

    std::printf("\n%-38s %7s %10s %10s %7s\n", "first read of a new channel (ms)", "lines", "time",
                "reference", "ratio");
    row("decoding alone, against the read", lines, decode, read);
    row("read into the log, against one by one", lines, read, oneByOne);
}

// Entries like a player's list: system, ship and pilot names with a phrase, one in five bare.
static QStringList alertEntries(int count, QRandomGenerator &random)
{
    QStringList entries;
    for (int i = 0; i < count; ++i) {
        QString name;
        for (int n = random.bounded(4, 11); n > 0; --n)
            name += QChar(u'a' + random.bounded(26));
        entries.append(i % 5 == 0 ? name : name + QStringLiteral(":%1 spotted").arg(name));
    }
    return entries;
}

static void alertMatching(int lineCount, int entryCount)
{
    QRandomGenerator random(9);
    const QStringList entries = alertEntries(entryCount, random);
    QStringList lines;
    for (int i = 0; i < lineCount; ++i) {
        QString line = QStringLiteral("[ 2024.03.15 18:45:09 ] Pilot %1 > x up in Jita, %2 "
                                      "hostiles on the gate, need help")
                               .arg(i % 500)
                               .arg(i);
        // One line in twenty names an entry's keyword, in capitals.
        if (i % 20 == 0)
            line += u' '
                    + AlertMatcher::keywordOf(entries.at(random.bounded(entryCount))).toUpper();
        lines.append(line);
    }

    QList<QList<qsizetype>> literalHits;
    QElapsedTimer timer;
    timer.start();
    for (const QString &line : std::as_const(lines))
        literalHits.append(LiteralRules::alertHits(entries, line));
    const double literal = timer.nsecsElapsed() / 1e6;

    QList<QList<qsizetype>> matcherHits;
    timer.restart();
    AlertMatcher matcher(entries);
    for (const QString &line : std::as_const(lines))
        matcherHits.append(matcher.hits(line));
    const double single = timer.nsecsElapsed() / 1e6;

    std::printf("\n%-38s %7s %10s %10s %7s\n", "alert matching (ms)", "lines", "time", "reference",
                "ratio");
    std::printf("%-38s %7d %10.2f %10.2f %7.3f\n",
                qPrintable(QStringLiteral("one pass, %1 entries, vs literal").arg(entryCount)),
                lineCount, single, literal, single / literal);
    qsizetype hitCount = 0;
    for (const QList<qsizetype> &hits : std::as_const(literalHits))
        hitCount += hits.size();
    std::printf("%-38s %7lld %10s\n", "hits, identical in identical order", qlonglong(hitCount),
                matcherHits == literalHits ? "yes" : "NO");
}

static int bareListing(const QString &directory)
{
    int count = 0;
    QDirIterator it(directory, QDir::Files);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

static void directoryFigures(const QList<int> &sizes)
{
    std::printf("%-38s %7s %10s %10s %7s\n", "figure (ms, median of 5 or 7)", "files", "time",
                "reference", "ratio");
    for (const int files : sizes) {
        QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
        const QString directory = makeDirectory(home.path(), files);
        QDir::setCurrent(home.path());
        // A directory changed within the last two seconds is listed at every poll, as its
        // modification time cannot tell a later change; the figures are for the settled state.
        QThread::sleep(3);

        const double bare = medianMs([&] { bareListing(directory); });
        const auto [sorted, startUp] = medianPairMs(
                [&] {
                    QStringList names = ChatLogDirectory::listUnsorted(directory);
                    ChatLogDirectory::sortAsListed(names);
                },
                [] { MainWindow window; });
        row("bare listing (reference)", files, bare, bare);
        row("sorted listing", files, sorted, bare);

        row("start-up: window with catalogue", files, startUp, sorted);

        MainWindow window;
        row("directory event, nothing new", files, medianMs([&] {
                QMetaObject::invokeMethod(&window, "onDirectoryChanged", Q_ARG(QString, directory));
            }),
            bare);
        const QString channel = QStringLiteral("Channel 0000");
        row("newest log file of one channel", files, medianMs([&] {
                ChatLogDirectory::newestLogFile(ChatLogDirectory::listUnsorted(directory), channel);
            }),
            bare);

        monitor(window, channel);
        poll(window);
        row("poll, 1 channel, nothing new", files, medianMs([&] { poll(window); }), bare);
        for (int i = 1; i < 10; ++i)
            monitor(window, QStringLiteral("Channel %1").arg(i, 4, 10, QLatin1Char('0')));
        poll(window);
        row("poll, 10 channels, nothing new", files, medianMs([&] { poll(window); }), bare);
        // With distance alerts on, a file that turns up has the Local logs looked for again.
        window.findChild<QSpinBox *>(QStringLiteral("spinBoxAlertJumps"))->setValue(3);
        poll(window);
        row("a new file and its poll, range 3", files, medianMs([&] {
                QMetaObject::invokeMethod(&window, "onDirectoryChanged", Q_ARG(QString, directory));
                poll(window);
            }),
            bare);
    }
}

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef BENCH_PLUGIN_PATH
    // A start-up run speaks through the machine's own engine.
    if (qEnvironmentVariableIsEmpty("QT_PLUGIN_PATH")
        && !qEnvironmentVariableIsSet("BENCH_STARTUP_RUN"))
        qputenv("QT_PLUGIN_PATH", BENCH_PLUGIN_PATH);
#endif
    QApplication app(argc, argv);
    // The windows here start as at a first start, whatever the user's settings say.
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    if (qEnvironmentVariableIsSet("BENCH_STARTUP_RUN"))
        return startupRun(sinceStart);

    const QStringList parts
            = qEnvironmentVariable("BENCH_PARTS",
                                   QStringLiteral("startup,directory,alerts,distance,day,turns,map,"
                                                  "long,read,interactions"))
                      .split(u',');
    const auto numbers = [](const char *variable, const char *fallback) {
        QList<int> values;
        for (const QString &value :
             qEnvironmentVariable(variable, QString::fromLatin1(fallback)).split(u','))
            values.append(value.toInt());
        return values;
    };
    if (parts.contains(QStringLiteral("startup"))) {
        const int runs = qEnvironmentVariableIntValue("BENCH_STARTUP_RUNS");
        startupFigures(runs > 0 ? runs : 3);
    }
    if (parts.contains(QStringLiteral("directory")))
        directoryFigures(numbers("BENCH_FILES", "1000,10000,50000"));
    const int lines = qEnvironmentVariableIntValue("BENCH_LINES");
    const int entries = qEnvironmentVariableIntValue("BENCH_ENTRIES");
    if (parts.contains(QStringLiteral("alerts")))
        alertMatching(lines > 0 ? lines : 100000, entries > 0 ? entries : 1000);
    if (parts.contains(QStringLiteral("distance"))) {
        const int localMiB = qEnvironmentVariableIntValue("BENCH_LOCAL_MIB");
        distanceFigures(localMiB > 0 ? localMiB : 100);
    }
    if (parts.contains(QStringLiteral("day"))) {
        const int steps = qEnvironmentVariableIntValue("BENCH_DAY_STEPS");
        dayOfIntelFigures(steps > 0 ? steps : 150);
    }
    if (parts.contains(QStringLiteral("turns")))
        reportsAtOnceFigures(7);
    if (parts.contains(QStringLiteral("map")))
        intelMapFigures();
    const int longLines = qEnvironmentVariableIntValue("BENCH_LONG_LINES");
    if (parts.contains(QStringLiteral("long")))
        longRun(longLines > 0 ? longLines : 1000000);
    if (parts.contains(QStringLiteral("read")))
        firstRead(lines > 0 ? lines : 100000);
    if (parts.contains(QStringLiteral("interactions")))
        largeReadsAndInteractions(numbers("BENCH_INTERACTION_LINES", "100000,1000000"),
                                  numbers("BENCH_QT_LAYOUT_LINES", "100000").first());
    return 0;
}
