// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "dayofintel.h"
#include "benchtools.h"
#include "chatlogfixture.h"
#include "intel/starmap.h"
#include "intelday.h"
#include "mainwindow.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <random>

// How long the recording engine takes to say each alert of the reports that come at once.
static constexpr double utteranceSeconds = 1.2;

// Plays a generated day of intel into chat log files, a step a second, while a real main window
// follows them, and prints how the alerts it spoke compare with those expected. The environment
// and the first files are set up before the window exists; afterwards the record written by the
// speech engine is read back and paired with the expected texts. Lines, polls and spoken texts are
// all timed in milliseconds since the epoch, which is what lets them be compared.
static void append(const QString &path, const QByteArray &bytes)
{
    if (!appendToFile(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
}

// What the recording engine was given: each text with when it began, in ms since the epoch; or
// the texts that were cut off, with when.
static QList<std::pair<QString, qint64>> recorded(const QString &path, bool cutOff = false)
{
    QList<std::pair<QString, qint64>> texts;
    QFile record(path);
    if (!record.open(QIODevice::ReadOnly))
        return texts;
    while (!record.atEnd()) {
        const QJsonArray entry = QJsonDocument::fromJson(record.readLine()).array();
        if ((entry.size() > 2) == cutOff)
            texts.append({entry.at(0).toString(), qint64(entry.at(1).toDouble())});
    }
    return texts;
}

namespace {

// A home of the bench's own while it lives, with an empty chat-log folder, the working directory
// in it, and speech recorded into its file.
struct RecordedHome
{
    RecordedHome()
    {
        qputenv("HOME", QFile::encodeName(folder.path()));
        directory = makeDirectory(folder.path(), 0);
        qputenv("CHATLOG_SENTINEL_TTS_RECORD", QFile::encodeName(record));
        QDir::setCurrent(folder.path());
    }
    ~RecordedHome()
    {
        QDir::setCurrent(workingDirectory);
        qunsetenv("CHATLOG_SENTINEL_TTS_RECORD");
    }

    QTemporaryDir folder;
    QString directory;
    const QString record = folder.filePath(QStringLiteral("spoken.jsonl"));
    const QString workingDirectory = QDir::currentPath();
};

} // namespace

void dayOfIntelFigures(int steps)
{
    const RecordedHome home;
    const QString &directory = home.directory;
    const QString &record = home.record;

    const IntelDay::Day day = IntelDay::make(steps, QDateTime::currentDateTimeUtc().addSecs(-120));
    if (!day.error.isEmpty())
        qFatal("no day of intel: %s", qPrintable(day.error));
    for (const IntelDay::FileWrite &write : day.start)
        append(directory + u'/' + write.fileName, write.bytes);
    append(home.folder.filePath(QStringLiteral("jumpbridges.txt")), day.jumpBridges);

    {
        MainWindow window;
        showAt(window, 800, 600);
        auto *range = window.findChild<QSpinBox *>(QStringLiteral("spinBoxAlertJumps"));
        window.findChild<QCheckBox *>(QStringLiteral("checkBoxAlertOn"))->setChecked(true);
        range->setValue(day.startRange);
        auto *located = window.findChild<QLabel *>(QStringLiteral("labelLocations"));
        if (!QTest::qWaitFor([&] {
                return located->text().count(QStringLiteral(": ")) == day.characters.size();
            }))
            qFatal("the characters were not located");
        monitor(window, day.channel);
        QTest::qWait(2000);

        // When each poll ended.
        QList<qint64> polls;
        QObject::connect(window.findChild<QTimer *>(QStringLiteral("pollTimer")), &QTimer::timeout,
                         &window, [&] { polls.append(QDateTime::currentMSecsSinceEpoch()); });
        // A step a second, each in a poll of its own, as the day is told, but at any time within
        // the second before it, as the game writes, so that the poll comes at any time after it;
        // each heard text with when its line was written.
        QList<std::pair<QString, qint64>> expected;
        int lines = 0;
        std::mt19937 phases(18);
        for (qsizetype s = 0; s < day.steps.size(); ++s) {
            const qsizetype pollsBefore = polls.size();
            if (s > 0 && !QTest::qWaitFor([&] { return polls.size() > pollsBefore; }, 5000))
                qFatal("the window did not poll");
            QTest::qWait(int(phases() % 900));
            const IntelDay::Step &step = day.steps[s];
            for (const IntelDay::FileWrite &write : step.writes)
                append(directory + u'/' + write.fileName, write.bytes);
            if (step.range != IntelDay::Step::noChange)
                range->setValue(step.range);
            const qint64 written = QDateTime::currentMSecsSinceEpoch();
            for (const QString &text : step.heard)
                expected.append({text, written});
            lines += step.lines;
        }
        QTest::qWait(3000);

        // Each heard text is matched to the first one spoken after its line of the same text.
        QList<std::pair<QString, qint64>> spoken = recorded(record);
        QList<double> delays;
        int misses = 0;
        int atFirstPoll = 0;
        for (const auto &[text, written] : std::as_const(expected)) {
            const auto match = std::find_if(spoken.begin(), spoken.end(), [&](const auto &said) {
                return said.first == text && said.second >= written;
            });
            if (match == spoken.end()) {
                ++misses;
                continue;
            }
            delays.append(double(match->second - written));
            // The poll that spoke it ended once it had been handed to speech, or just before.
            const auto after = std::lower_bound(polls.cbegin(), polls.cend(), written);
            atFirstPoll += after != polls.cend() && *after + 50 >= match->second;
            spoken.erase(match);
        }
        std::sort(delays.begin(), delays.end());
        std::printf("\n%-38s %7s %10s %10s\n", "a day of intel, a step a second", "count", "figure",
                    "goal");
        std::printf("%-38s %7lld %10d %10s\n", "lines (steps)", qlonglong(day.steps.size()), lines,
                    "");
        std::printf("%-38s %7lld %10lld %10s\n", "alerts the day says are heard",
                    qlonglong(expected.size()), qlonglong(expected.size()), "");
        std::printf("%-38s %7lld %10lld %10d\n", "false alarms", qlonglong(expected.size()),
                    qlonglong(spoken.size()), 0);
        std::printf("%-38s %7lld %10d %10d\n", "misses", qlonglong(expected.size()), misses, 0);
        std::printf("%-38s %7lld %10d %10lld\n", "spoken at the first poll after the line",
                    qlonglong(expected.size()), atFirstPoll, qlonglong(expected.size()));
        if (!delays.isEmpty()) {
            std::printf("%-38s %7lld %10.0f %10s\n", "delay after the line, median (ms)",
                        qlonglong(delays.size()), median(delays), "");
            std::printf("%-38s %7lld %10.0f %10s\n", "  the slowest (ms)", qlonglong(delays.size()),
                        delays.last(), "");
        }
    }
}

void reportsAtOnceFigures(int rounds)
{
    const RecordedHome home;
    const QString &directory = home.directory;
    const QString &record = home.record;
    qputenv("CHATLOG_SENTINEL_TTS_SECONDS", QByteArray::number(utteranceSeconds));
    const QString today = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd_HHmmss");
    append(directory + QStringLiteral("/Local_%1_1111.txt").arg(today),
           ChatLogFixture::fileStart(ChatLogFixture::Format::Client, QStringLiteral("Local"),
                                     QStringLiteral("Kara Voss"))
                   + ChatLogFixture::line(ChatLogFixture::Format::Client,
                                          QStringLiteral("[ 2024.03.15 18:46:00 ] EVE System > "
                                                         "Channel changed to Local : Jita")));
    const QString intel = directory + QStringLiteral("/Intel_%1_1111.txt").arg(today);
    append(intel,
           ChatLogFixture::fileStart(ChatLogFixture::Format::Client, QStringLiteral("Intel")));
    // Systems one to five jumps from Jita, a new one for each report, so that none is a repeat.
    const StarMap map = StarMap::load(StarMap::builtInPath);
    QList<QList<QString>> byJumps(6);
    for (const StarMap::Reach &reach : map.within(map.indexOfName(u"Jita"), 5))
        byJumps[reach.jumps].append(map.system(reach.system).name);

    QList<double> lastBegan;
    int cutOff = 0;
    int outOfOrder = 0;
    {
        MainWindow window;
        showAt(window, 800, 600);
        window.findChild<QCheckBox *>(QStringLiteral("checkBoxAlertOn"))->setChecked(true);
        window.findChild<QSpinBox *>(QStringLiteral("spinBoxAlertJumps"))->setValue(5);
        auto *located = window.findChild<QLabel *>(QStringLiteral("labelLocations"));
        if (!QTest::qWaitFor([&] { return !located->text().isEmpty(); }))
            qFatal("the character was not located");
        monitor(window, QStringLiteral("Intel"));
        QTest::qWait(2000);
        std::mt19937 phases(42);
        for (int round = 0; round < rounds; ++round) {
            // Farthest first in the file, at any time within the poll's second.
            QTest::qWait(int(phases() % 1000));
            QByteArray lines;
            QStringList expected;
            for (int jumps = 5; jumps >= 1; --jumps) {
                const QString system = byJumps[jumps][round];
                lines += ChatLogFixture::line(
                        ChatLogFixture::Format::Client,
                        QStringLiteral("[ 2024.03.15 18:47:00 ] Scout > %1 +%2")
                                .arg(system)
                                .arg(jumps));
                expected.prepend(system);
            }
            const qsizetype before = recorded(record).size();
            const qint64 written = QDateTime::currentMSecsSinceEpoch();
            append(intel, lines);
            if (!QTest::qWaitFor([&] { return recorded(record).size() == before + 5; }, 15000))
                qFatal("the five reports were not all heard");
            const QList<std::pair<QString, qint64>> heard = recorded(record).mid(before);
            for (qsizetype i = 0; i < heard.size(); ++i)
                outOfOrder += !heard[i].first.startsWith(expected[i] + u',');
            lastBegan.append(double(heard.last().second - written));
            // Let the last one end before the next round.
            QTest::qWait(int(utteranceSeconds * 1000) + 200);
        }
        cutOff = int(recorded(record, true).size());
    }
    std::printf("\n%-38s %7s %10s %10s\n", "five reports at once, 1.2 s each", "count", "figure",
                "goal");
    std::printf("%-38s %7d %10.0f %10.0f\n", "  last of five begun, median (ms)", rounds,
                median(lastBegan), 4 * utteranceSeconds * 1000 + 1000);
    std::printf("%-38s %7d %10.0f %10s\n", "    the slowest (ms)", rounds,
                *std::max_element(lastBegan.cbegin(), lastBegan.cend()), "");
    std::printf("%-38s %7d %10d %10d\n", "  alerts cut off", rounds * 5, cutOff, 0);
    std::printf("%-38s %7d %10d %10d\n", "  alerts out of the nearest-first order", rounds * 5,
                outOfOrder, 0);
    qunsetenv("CHATLOG_SENTINEL_TTS_SECONDS");
}
