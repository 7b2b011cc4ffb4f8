// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "distance.h"
#include "benchtools.h"
#include "chatlogfixture.h"
#include "intel/characterreach.h"
#include "intel/distancealert.h"
#include "intel/intelreader.h"
#include "intel/intelwatch.h"
#include "intel/intelwords.h"
#include "intel/locations.h"
#include "intel/starmap.h"
#include "intel/systemnamefinder.h"
#include "intel/wordlist.h"
#include "mainwindow.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using ChatLogFixture::Format;

// Intel as scouts write it: one system or two, short forms, counts and ship names.
static QStringList intelLines(const StarMap &map, int count)
{
    // The endings are taken in turn by i % 7. As 7 shares no factor with the 3 and 5 used below,
    // each ending comes to stand with shortened names, whole names and second systems alike; the
    // pattern repeats after 105 lines.
    static const char *const tails[] = {"+3 reds", "1 neut in local", "gate camp, 5 on gate",
                                        "clr",     "drake fleet 20",  "status?",
                                        "gone"};
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        // The choice depends on i alone, so every run gets the same lines. The product is made in
        // 64 bits: with the factor 104729 used below, i = 99999 gives about 10.5 thousand million,
        // more than an int holds. The map must not be empty, since its size is the divisor.
        const QString first = map.system(int(qint64(i) * 7919 % map.size())).name;
        QString message = i % 3 == 0 ? first.left(4) : first;
        if (i % 5 == 0)
            message += QStringLiteral(" > ")
                    + map.system(int(qint64(i) * 104729 % map.size())).name;
        message += u' ' + QString::fromLatin1(tails[i % 7]);
        // The number is put in before the message, so a percent sign in the message could not be
        // taken for a placeholder of the first arg().
        lines.append(QStringLiteral("\uFEFF[ 2024.03.15 18:45:09 ] Scout %1 > %2")
                             .arg(i % 40)
                             .arg(message));
    }
    return lines;
}

static void mapFigures()
{
    // The peak is reset before it is read, so that it belongs to the load below and not to what
    // ran earlier.
    resetPeakResident();
    const qint64 before = residentKiB();
    const qint64 peakBefore = peakResidentKiB();
    // The memory is taken at the first load. The timed loads further down free their maps again,
    // and a later load could reuse those pages without the resident size growing.
    StarMap kept = StarMap::load(StarMap::builtInPath);
    const qint64 kept_KiB = residentKiB() - before;
    const qint64 peak = peakResidentKiB() - peakBefore;
    const double load = medianMs([] { StarMap::load(StarMap::builtInPath); }, 7);
    // The reader keeps of the word lists only what it needs of them; the lists go once it is made.
    const qint64 beforeRule = residentKiB();
    auto made = std::make_unique<IntelReader>(kept, WordList::load(WordList::commonWordsPath),
                                              WordList::load(WordList::shipNamesPath));
    const qint64 rule_KiB = residentKiB() - beforeRule;
    // Freed before the timing, which builds readers of its own. Each of those timed runs also
    // loads both word lists from their paths, so the figure is more than the constructor's cost.
    made.reset();
    const double rule = medianMs([&] {
        IntelReader(kept, WordList::load(WordList::commonWordsPath),
                    WordList::load(WordList::shipNamesPath));
    });
    const WordList commonWords = WordList::load(WordList::commonWordsPath);
    const WordList shipNames = WordList::load(WordList::shipNamesPath);

    std::printf("\n%-38s %7s %10s %10s %7s\n", "distance alerts (ms, KiB, us)", "count", "figure",
                "goal", "ratio");
    row("load the map (ms)", kept.size(), load, 30);
    std::printf("%-38s %7d %10lld %10d %7.2f\n", "memory the map keeps (KiB)", kept.size(),
                qlonglong(kept_KiB), 3 * 1024, kept_KiB / 3072.0);
    // The peak is shown as at least what the map kept, so that this row can't read lower than the
    // one above it.
    std::printf("%-38s %7d %10lld %10d %7.2f\n", "memory at its peak while loading (KiB)",
                kept.size(), qlonglong(std::max(peak, kept_KiB)), 3 * 1024,
                std::max(peak, kept_KiB) / 3072.0);
    std::printf("%-38s %7d %10.2f %10s\n", "make the line reader (ms)", kept.size(), rule, "");
    std::printf("%-38s %7d %10lld %10s\n", "  memory it keeps (KiB)", kept.size(),
                qlonglong(rule_KiB), "");

    // Distances for a new location at range 10, over places with few and many systems near.
    const QStringList places{"Jita", "Amarr", "1DQ1-A", "D-PNP9", "Dodixie", "Tama", "Hek"};
    // The connection calls reach directly from within logSays(), so timing logSays() below also
    // times the new distances. Without the connection only the bookkeeping of the location would
    // be measured.
    Locations locations(kept);
    CharacterReach reach(kept, locations);
    QObject::connect(&locations, &Locations::locationChanged,
                     [&](const QString &character) { reach.locationChanged(character); });
    reach.setRange(10);
    QList<double> moves;
    // Five rounds of seven places give 35 samples. Neighbouring places differ, also from Hek back
    // to Jita, so no call repeats the place before it.
    for (int round = 0; round < 5; ++round) {
        for (const QString &place : places)
            moves.append(elapsedMs([&] { locations.logSays(QStringLiteral("Kara Voss"), place); }));
    }
    row("distances for a new location, range 10", int(moves.size()), median(moves), 5);
    std::printf("%-38s %7lld %10.2f %10s\n", "  the slowest of them (ms)", qlonglong(moves.size()),
                *std::max_element(moves.cbegin(), moves.cend()), "");

    // Finding the names in a line, with the systems within 10 jumps of Jita nearby.
    const IntelWords words(commonWords, shipNames);
    SystemNameFinder finder(kept, words);
    QList<int> nearby;
    // Within this loop the name reach means one system of the result and hides the CharacterReach
    // above.
    for (const StarMap::Reach &reach : kept.within(kept.indexOfName(u"Jita"), 10))
        nearby.append(reach.system);
    finder.setWithinRange(nearby);
    const QStringList lines = intelLines(kept, 100000);
    QList<double> perLine;
    qsizetype found = 0;
    QElapsedTimer timer;
    for (const QString &line : lines) {
        timer.start();
        // Only the message is searched. The first " > " ends the sender, so "Scout 1 > A > B"
        // gives "A > B". The view avoids a copy, which would otherwise count in the time.
        found += finder.find(QStringView(line).sliced(line.indexOf(u" > ") + 3)).size();
        perLine.append(timer.nsecsElapsed() / 1e3);
    }
    row("find names in a line, median (us)", int(lines.size()), median(perLine), 20);
    // Sorted for the percentile: with 100000 lines the index is 99000, so 99 % of the samples come
    // before the one shown.
    std::sort(perLine.begin(), perLine.end());
    std::printf("%-38s %7lld %10.2f %10s\n", "  the 99th percentile (us)", qlonglong(lines.size()),
                perLine.at(perLine.size() * 99 / 100), "");
    // The moves above ended in Hek. The character must be back in Jita before withinRange() is
    // read, or the reader would be given the systems around Hek.
    locations.logSays(QStringLiteral("Kara Voss"), QStringLiteral("Jita"));
    IntelReader reader(kept, commonWords, shipNames);
    // The reader gets the systems as a list made at this moment; a later move would need another
    // call.
    reader.setWithinRange(reach.withinRange().values());
    DistanceAlert alert(kept, locations, reach);
    QList<double> whole;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        timer.start();
        // A line without a reading skips the alerts but still gives a sample, so the median is
        // over all lines, not only reports.
        if (const std::optional<IntelReader::Reading> reading = reader.read(u"Intel", lines[i]))
            alert.alertsFor(*reading);
        whole.append(timer.nsecsElapsed() / 1e3);
    }
    row("the whole rule for a line, median (us)", int(lines.size()), median(whole), 20);
    std::printf("%-38s %7lld %10s\n", "  names found", qlonglong(found), "");

    // Lines of 30,000 characters, as a broken file may hold: parts that have no kind, markup that
    // never closes, reports.
    const QString stamp = QStringLiteral("\uFEFF[ 2024.03.15 18:45:09 ] Scout > ");
    // The division rounds down: 10000 copies of "a, " and 15000 of "<b" make exactly 30000
    // characters, 2142 copies of the last piece make 29988.
    for (const QString &piece :
         {QStringLiteral("a, "), QStringLiteral("<b"), QStringLiteral("Jita +5 loki, ")}) {
        const QString line = stamp + piece.repeated(30000 / piece.size());
        const double ms = medianMs([&] {
            if (const std::optional<IntelReader::Reading> reading = reader.read(u"Intel", line))
                alert.alertsFor(*reading);
        });
        std::printf("%-38s %7d %10.2f %10s\n",
                    qPrintable(QStringLiteral("  a long line of \"%1\" (ms)").arg(piece.trimmed())),
                    1, ms, "");
    }
}

// A channel added whose file holds a long history: lines older than the map's ten minutes are told
// by their time alone, before anything else is read of them.
static void historyFigures(int count)
{
    const StarMap kept = StarMap::load(StarMap::builtInPath);
    const QStringList lines = intelLines(kept, count);
    // Needs at least one line, so count must be above zero.
    const QString newest = lines.last();
    IntelWatch watch;
    watch.setRange(5);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The watch is told of the newest line and the time of writing before it gets any line. The
    // lines all bear one stamp, so the two runs differ in age only through writtenSecondsAgo, and
    // in the history flag.
    const auto take = [&](bool history, qint64 writtenSecondsAgo) {
        return elapsedMs([&] {
            watch.historyRead(intelLogPath(), newest, now.addSecs(-writtenSecondsAgo), now,
                              IntelWatch::Clock::now());
            for (const QString &line : lines)
                watch.take(QStringLiteral("Intel"), intelLogPath(), line, history,
                           IntelWatch::Clock::now());
        });
    };
    std::printf("%-38s %7lld %10.1f %10s\n", "history of a file written 2 h ago (ms)",
                qlonglong(lines.size()), take(true, 7200), "");
    std::printf("%-38s %7lld %10.1f %10s\n", "  the same lines as news (ms)",
                qlonglong(lines.size()), take(false, 0), "");
}

// A player with a long session in a busy system turns distance alerts on: the Local log is read
// backwards for the one line, at its start, that says where the character is.
static void hugeLocalLog(int mebibytes)
{
    QTemporaryDir home;
    // This changes HOME for the whole process and is not undone. It comes before the window is
    // made, so that paths found from the home directory lead into the temporary one.
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString directory = makeDirectory(home.path(), 1000);
    const QString today = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd_HHmmss");
    QFile local(directory + QStringLiteral("/Local_") + today + QStringLiteral("_1111.txt"));
    if (!local.open(QIODevice::WriteOnly))
        qFatal("cannot write the Local log");
    local.write(ChatLogFixture::fileStart(Format::Client, QStringLiteral("Local"),
                                          QStringLiteral("Kara Voss")));
    local.write(ChatLogFixture::line(Format::Client,
                                     QStringLiteral("[ 2024.03.15 18:45:09 ] EVE System > Channel "
                                                    "changed to Local : Jita")));
    const QByteArray chat = clientLines(0, 10000);
    // The 64-bit product matters from 2048 MiB on, where an int would overflow. Whole blocks of
    // 10000 lines are written, so the file may end up to one block past the size asked for.
    while (local.size() < qint64(mebibytes) * 1024 * 1024)
        local.write(chat);
    local.close();

    MainWindow window;
    showAt(window, 800, 600);
    // Both widgets are found by object name and used without a check, so a renamed widget must be
    // renamed here too.
    auto *range = window.findChild<QSpinBox *>(QStringLiteral("spinBoxAlertJumps"));
    auto *located = window.findChild<QLabel *>(QStringLiteral("labelLocations"));
    StallMeter meter;
    QElapsedTimer until;
    double found = 0;
    range->setFocus();
    // The first step up turns distance alerts on: the map is loaded, the Local log read.
    const double first = meter.measureUntil(
            [&] {
                QTest::keyClick(range, Qt::Key_Up);
                // Started once the key has been handled, so the time until the location shows
                // leaves out whatever the window did within the key event itself.
                until.start();
            },
            [&] {
                // The label is empty until a location is known, so its first text ends the wait.
                // The time is taken here, before the meter does anything more.
                if (located->text().isEmpty())
                    return false;
                found = until.nsecsElapsed() / 1e6;
                return true;
            });
    const auto up = [&] {
        QTest::keyClick(range, Qt::Key_Up);
    };
    // By now distance alerts are on and the location is known, so these steps show what a change
    // of range costs by itself.
    const double more = meter.measureSteps({up, up, up});
    std::printf("%-38s %7d %10.2f %10s\n", "Off to 0 jumps beside a Local log of MiB", mebibytes,
                first, "");
    std::printf("%-38s %7d %10.2f %10s %s\n", "  until the location shows (ms)", mebibytes, found,
                "", qPrintable(located->text()));
    std::printf("%-38s %7d %10.2f %10s %s\n", "  three steps up after it", mebibytes, more, "",
                qPrintable(range->text()));
}

void distanceFigures(int localMiB)
{
    mapFigures();
    historyFigures(50000);
    // Runs last, so the HOME it sets does not reach the two measurements before it.
    hugeLocalLog(localMiB);
}
