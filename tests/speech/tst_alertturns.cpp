// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/alertturns.h"

#include <QTest>

using namespace std::chrono_literals;
using Clock = AlertTurns::Clock;

// Players that play nothing and tell what they were asked, a line each; the test tells when a
// sound has ended, and whether it played.
class Recorder : public AlertTurns::Players
{
public:
    void playSound(const QString &sound, int volume) override
    {
        asked.append(QStringLiteral("sound %1 %2").arg(sound).arg(volume));
    }
    void stopSound() override { asked.append(QStringLiteral("stop sound")); }
    bool speak(const QString &text) override
    {
        asked.append(QStringLiteral("say ") + text);
        return true;
    }
    void stopSpeech() override { asked.append(QStringLiteral("stop words")); }

    // What was asked since the last look.
    QStringList taken() { return std::exchange(asked, {}); }

    QStringList asked;
};

class tst_AlertTurns : public QObject
{
    Q_OBJECT

private slots:
    void soundThenWordsInTurn();
    void entryCutsOffSoundAndWords();
    void soundThatCannotBePlayed();
    void silentAlarm();
    void burstOfReportsWithSounds();
};

static QList<QList<Alert>> report(int key, int distance, const char *text)
{
    return {{{key, distance, QString::fromUtf8(text)}}};
}

// A distance alert's sound and words are never cut off by another distance alert: the next one
// waits until both are heard.
void tst_AlertTurns::soundThenWordsInTurn()
{
    Recorder players;
    AlertTurns turns(players);
    turns.setAlarms(Alarms());
    const Clock::time_point t(1h);
    turns.offer(report(1, 1, "Sobaseki, 1 jump"), t);
    turns.offer(report(2, 0, "Jita, in system"), t + 100ms);
    turns.offer(report(3, 3, "Hykkota, 3 jumps"), t + 200ms);
    QCOMPARE(players.taken(), QStringList{"sound alarm 80"});
    turns.soundEnded(true, t + 1s);
    QCOMPARE(players.taken(), QStringList{"say Sobaseki, 1 jump"});
    turns.speechEnded(t + 2s);
    QCOMPARE(players.taken(), QStringList{"sound alarm 100"});
    turns.soundEnded(true, t + 3s);
    turns.speechEnded(t + 4s);
    // Three jumps out has no sound by default.
    QCOMPARE(players.taken(), QStringList({"say Jita, in system", "say Hykkota, 3 jumps"}));
    turns.speechEnded(t + 5s);
    QVERIFY(turns.isIdle());
    QCOMPARE(players.taken(), QStringList());
}

// An alert.list entry is heard at once: it cuts off a distance alert's sound, or its words, and
// that alert counts as not said, so the next report of its system is heard.
void tst_AlertTurns::entryCutsOffSoundAndWords()
{
    Recorder players;
    AlertTurns turns(players);
    Alarms alarms;
    alarms.setForList({QStringLiteral("siren"), 90, true});
    turns.setAlarms(alarms);
    const Clock::time_point t(1h);
    turns.offer(report(1, 1, "Sobaseki, 1 jump"), t);
    turns.entry(QStringLiteral("cyno, cyno up"), t + 200ms);
    QCOMPARE(players.taken(), QStringList({"sound alarm 80", "stop sound", "sound siren 90"}));
    turns.soundEnded(true, t + 1200ms);
    QCOMPARE(players.taken(), QStringList{"say cyno, cyno up"});
    turns.speechEnded(t + 2s);
    turns.offer(report(1, 1, "Sobaseki, 1 jump, again"), t + 3s);
    turns.soundEnded(true, t + 4s);
    QCOMPARE(players.taken(), QStringList({"sound alarm 80", "say Sobaseki, 1 jump, again"}));
    // Its words cut off now.
    turns.entry(QStringLiteral("help"), t + 4500ms);
    QCOMPARE(players.taken(), QStringList({"stop words", "sound siren 90"}));
    turns.soundEnded(true, t + 5500ms);
    turns.speechEnded(t + 6s);
    turns.offer(report(1, 1, "Sobaseki, once more"), t + 7s);
    QCOMPARE(players.taken(), QStringList({"say help", "sound alarm 80"}));
}

// A sound that cannot be played keeps no alert from being spoken, also where its alarm speaks
// not.
void tst_AlertTurns::soundThatCannotBePlayed()
{
    Recorder players;
    AlertTurns turns(players);
    Alarms alarms;
    alarms.setAtDistance(1, {QStringLiteral("/home/pilot/gone.wav"), 100, false});
    turns.setAlarms(alarms);
    const Clock::time_point t(1h);
    turns.offer(report(1, 1, "Sobaseki, 1 jump"), t);
    turns.offer(report(2, 0, "Jita, in system"), t);
    turns.soundEnded(false, t + 10ms);
    QCOMPARE(players.taken(),
             QStringList({"sound /home/pilot/gone.wav 100", "say Sobaseki, 1 jump"}));
    turns.speechEnded(t + 1s);
    turns.soundEnded(true, t + 2s);
    QCOMPARE(players.taken(), QStringList({"sound alarm 100", "say Jita, in system"}));
    // Played, a sound of an alarm that speaks not says nothing after it.
    alarms.setAtDistance(0, {QStringLiteral("/home/pilot/horn.wav"), 100, false});
    turns.setAlarms(alarms);
    turns.offer(report(3, 0, "Perimeter, in system"), t + 3s);
    turns.speechEnded(t + 4s);
    turns.soundEnded(true, t + 5s);
    QCOMPARE(players.taken(), QStringList{"sound /home/pilot/horn.wav 100"});
    QVERIFY(turns.isIdle());
}

// An alarm with no sound and no words says nothing, and the next alert is heard.
void tst_AlertTurns::silentAlarm()
{
    Recorder players;
    AlertTurns turns(players);
    Alarms alarms;
    alarms.setAtDistance(4, {QString(), 100, false});
    turns.setAlarms(alarms);
    const Clock::time_point t(1h);
    turns.offer(report(1, 4, "Kamio, 4 jumps") + report(2, 5, "Tama, 5 jumps"), t);
    QCOMPARE(players.taken(), QStringList{"say Tama, 5 jumps"});
    // And a sound alone plays no words after it.
    alarms.setAtDistance(4, {QStringLiteral("chime"), 50, false});
    turns.setAlarms(alarms);
    turns.speechEnded(t + 1s);
    turns.offer(report(3, 4, "Ikuchi, 4 jumps"), t + 2s);
    turns.soundEnded(true, t + 3s);
    QCOMPARE(players.taken(), QStringList{"sound chime 50"});
    QVERIFY(turns.isIdle());
}

// Five reports at once, each with a second of sound: all are heard, nearest first, the time of
// the sounds not counted against those that wait.
void tst_AlertTurns::burstOfReportsWithSounds()
{
    Recorder players;
    AlertTurns turns(players);
    Alarms alarms;
    for (int jumps = 1; jumps <= 5; ++jumps)
        alarms.setAtDistance(jumps, {QStringLiteral("alarm"), 100, true});
    turns.setAlarms(alarms);
    Clock::time_point t(1h);
    QList<QList<Alert>> reports;
    for (int jumps = 5; jumps >= 1; --jumps)
        reports += report(jumps, jumps, qPrintable(QStringLiteral("%1 jumps").arg(jumps)));
    turns.offer(reports, t);
    QStringList said;
    for (int alert = 0; alert < 5 && !turns.isIdle(); ++alert) {
        t += 1s;
        turns.soundEnded(true, t);
        // Words of 1.6 s: the last begins 10.4 s after the reports came.
        t += 1600ms;
        turns.speechEnded(t);
    }
    for (const QString &asked : players.taken()) {
        if (asked.startsWith(u"say "))
            said.append(asked.mid(4));
    }
    QCOMPARE(said, QStringList({"1 jumps", "2 jumps", "3 jumps", "4 jumps", "5 jumps"}));
}

QTEST_GUILESS_MAIN(tst_AlertTurns)
#include "tst_alertturns.moc"
