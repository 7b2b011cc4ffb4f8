// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"
#include "speech/alertspeech.h"

#include "intelday.h"
#include "testsandbox.h"
#include "windowprobe.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

// A day of an intel channel as the window lives it, poll by poll, against what the day itself
// says a player should hear: no false alarm, no miss, each alert at the poll that reads its line.
class tst_IntelDay : public QObject
{
    Q_OBJECT

private slots:
    // One function holds the whole day, because its steps build on each other: the count of lines
    // shown and the texts spoken carry over from poll to poll.
    void aDayOfIntel();
};

// Counts the log messages that announce a line of this channel, over the whole log and not just
// since the last poll, so callers compare it with a running total.
static int linesShown(const MainWindow &window, const QString &channel)
{
    // The closing ": " is part of the match, so that asking for "Intel" does not also count the
    // lines of a channel named "Intel 2".
    const QString prefix = QStringLiteral("New content in ") + channel + QStringLiteral(": ");
    return int(WindowProbe::logMessages(&window).filter(prefix).size());
}

// What one list has that the other lacks, each text as often as it is over.
static QStringList without(QStringList texts, const QStringList &others)
{
    // One removal for one text, so that repeats are counted: {A, A, B} without {A} leaves {A, B}.
    // A text that is not in the list changes nothing.
    for (const QString &other : others)
        texts.removeOne(other);
    return texts;
}

// Checks first that the generated day is rich enough to prove something, then plays it into a real
// window step by step and compares what was spoken with what the day expects.
void tst_IntelDay::aDayOfIntel()
{
    TestSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.makeChatLogDirectory());
    // Sessions of now, so that no downtime has ended them; nothing else reads the clock.
    const IntelDay::Day day = IntelDay::make(150, QDateTime::currentDateTimeUtc().addSecs(-120));
    QVERIFY2(day.error.isEmpty(), qPrintable(day.error));
    // Totals over all steps, for the floors below and for the summary at the end. The history is
    // not in them, as it belongs to no step.
    int lines = 0;
    int heard = 0;
    for (const IntelDay::Step &step : day.steps) {
        lines += step.lines;
        heard += int(step.heard.size());
    }
    // The day holds what it is meant to.
    const IntelDay::Tally &tally = day.tally;
    // Built before the checks because both the failure message and the closing summary print it.
    // Each arg() fills the lowest number still open, so the order of the calls must follow the
    // numbers in the text.
    const QString counts
            = QStringLiteral("%1 near, %2 far, %3 short forms, %4 of several systems, %5 gates, %6 "
                             "repeats, %7 nearer again, %8 beside a clear (%9 parted otherwise "
                             "than by a comma), %10 beside one heard a moment ago, %11 dragged, "
                             "%12 asked after their count, %13 on a Russian keyboard, %14 of a "
                             "word-name and a comma, %15 with a ship that holds a system's, %16 "
                             "counts typed 7+ or + 5")
                      .arg(tally.reportsNear)
                      .arg(tally.reportsFar)
                      .arg(tally.shortForms)
                      .arg(tally.severalSystems)
                      .arg(tally.gates)
                      .arg(tally.repeats)
                      .arg(tally.nearerAgain)
                      .arg(tally.clearsBeside)
                      .arg(tally.partedOtherwise)
                      .arg(tally.hushedBeside)
                      .arg(tally.dragged)
                      .arg(tally.askedAfterCount)
                      .arg(tally.cyrillic)
                      .arg(tally.wordNameComma)
                      .arg(tally.shipHoldsSystem)
                      .arg(tally.plusCounts);
    // Floors, so that a day grown thin cannot pass by having little to get wrong. The jumps alone
    // must match exactly, at 5.
    QVERIFY2(
            lines >= 1000 && heard >= 100 && tally.reportsNear >= 100 && tally.reportsFar >= 20
                    && tally.shortForms >= 30 && tally.severalSystems >= 10 && tally.gates >= 20
                    && tally.repeats >= 20 && tally.nearerAgain >= 5 && tally.clearsBeside >= 10
                    && tally.hushedBeside >= 5 && tally.dragged >= 10 && tally.clears >= 30
                    && tally.questions >= 30 && tally.ownLines >= 20 && tally.gameLines >= 20
                    && tally.chatter >= 200 && tally.jumps == 5 && tally.partedOtherwise >= 10
                    && tally.askedAfterCount >= 5 && tally.cyrillic >= 10
                    && tally.wordNameComma >= 5 && tally.shipHoldsSystem >= 5
                    && tally.plusCounts >= 10,
            qPrintable(QStringLiteral("%1 lines, %2 heard; %3").arg(lines).arg(heard).arg(counts)));

    // The logs and the jump bridges are in place before the window is made, so it starts with them
    // as it would on a player's machine.
    for (const IntelDay::FileWrite &write : day.start)
        QVERIFY(sandbox.appendChatLog(write.fileName, write.bytes));
    QVERIFY(sandbox.writeWorkFile(QStringLiteral("jumpbridges.txt"), day.jumpBridges));
    MainWindow window(sandbox.chatLogs());
    auto *speech = window.findChild<AlertSpeech *>();
    auto *range = window.findChild<QSpinBox *>(QStringLiteral("spinBoxAlertJumps"));
    // Both the tick and a range are needed before a report near a character is spoken.
    window.findChild<QCheckBox *>(QStringLiteral("checkBoxAlertOn"))->setChecked(true);
    range->setValue(day.startRange);
    auto *located = window.findChild<QLabel *>(QStringLiteral("labelLocations"));
    // The label shows a character as "Kara Voss: Jita", so the number of ": " is the number of
    // characters located. Waiting for all of them matters, as a report's distance is measured from
    // where they are.
    QTRY_COMPARE(located->text().count(QStringLiteral(": ")), day.characters.size());

    // The channel's history is shown, and nothing of it heard.
    QVERIFY(WindowProbe::addChannel(&window, day.channel));
    QVERIFY(WindowProbe::poll(&window));
    int shown = 9 + day.historyLines; // the header's lines and the history
    // Tried repeatedly, as the lines may appear after the poll has returned. The same wait in the
    // loop keeps a step's speech from being judged before its lines are shown.
    QTRY_COMPARE(linesShown(window, day.channel), shown);
    QCOMPARE(sandbox.spokenTexts(speech), QStringList());

    // Differences are gathered over the whole day instead of stopping at the first, so that one
    // run shows them together.
    QStringList falseAlarms;
    QStringList misses;
    QStringList spokenBefore;
    // The order within a step counts: its lines are written, then the range is set, then the poll
    // reads, so the step's expected alerts are those of the new range.
    for (qsizetype s = 0; s < day.steps.size(); ++s) {
        const IntelDay::Step &step = day.steps[s];
        for (const IntelDay::FileWrite &write : step.writes)
            QVERIFY(sandbox.appendChatLog(write.fileName, write.bytes));
        if (step.range != IntelDay::Step::noChange)
            range->setValue(step.range);
        QVERIFY(WindowProbe::poll(&window));
        shown += step.lines;
        QTRY_COMPARE(linesShown(window, day.channel), shown);
        // The list holds what was spoken since the start, so the part beyond the previous length
        // is this step's: with 3 texts before and 5 now, mid(3) gives the last two.
        const QStringList spoken = sandbox.spokenTexts(speech);
        const QStringList now = spoken.mid(spokenBefore.size());
        spokenBefore = spoken;
        if (now == step.heard)
            continue;
        // The text is filled in last, so that a percent sign in it is not taken for a place
        // marker.
        for (const QString &text : without(now, step.heard))
            falseAlarms.append(QStringLiteral("step %1: %2").arg(s).arg(text));
        for (const QString &text : without(step.heard, now))
            misses.append(QStringLiteral("step %1: %2").arg(s).arg(text));
        // The step's lists differ, yet neither has a text the other lacks: {B, A} was heard for
        // {A, B}. As both collections span the day, this is noted just while they are still empty;
        // with an entry in either, the test fails anyway.
        if (falseAlarms.isEmpty() && misses.isEmpty())
            misses.append(QStringLiteral("step %1: heard in another order: %2")
                                  .arg(s)
                                  .arg(now.join(QStringLiteral("; "))));
    }
    // Printed ahead of the verdicts, since a failing QVERIFY2 returns at once and the misses would
    // then go unmentioned when there are false alarms too. The casts give %lld its type whatever
    // the width of qsizetype.
    qInfo("%d lines in %lld steps, %d alerts heard; %lld false alarms, %lld misses; reports: %s",
          lines, qlonglong(day.steps.size()), heard, qlonglong(falseAlarms.size()),
          qlonglong(misses.size()), qPrintable(counts));
    QVERIFY2(falseAlarms.isEmpty(), qPrintable(falseAlarms.join(u'\n')));
    QVERIFY2(misses.isEmpty(), qPrintable(misses.join(u'\n')));
}

QTEST_MAIN(tst_IntelDay)
#include "tst_intelday.moc"
