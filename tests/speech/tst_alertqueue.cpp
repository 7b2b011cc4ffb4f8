// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/alertqueue.h"

#include <QTest>

using namespace std::chrono_literals;
using Clock = AlertQueue::Clock;

class tst_AlertQueue : public QObject
{
    Q_OBJECT

private slots:
    void nearestFirst();
    void aSystemWaitingTakesTheNewerReport();
    void staleAlertsAreDropped();
    void notSaidAgainWithinAMinute();
    void nearerIsSaidAtOnce();
    void cutOffIsNotSaid();
};

// A report of one system: its key, its distance and its text.
static QList<Alert> report(int key, int distance, const char *text)
{
    return {{key, distance, QString::fromUtf8(text)}};
}

// Every alert that waits, in the order they are given, at the time.
static QStringList drained(AlertQueue &queue, Clock::time_point at)
{
    QStringList texts;
    while (const std::optional<Alert> next = queue.next(at))
        texts.append(next->text);
    return texts;
}

void tst_AlertQueue::nearestFirst()
{
    AlertQueue queue;
    const Clock::time_point t(1h);
    queue.offer(report(1, 3, "Hykkota"), t);
    queue.offer(report(2, 1, "Perimeter"), t);
    queue.offer(report(3, 2, "Urlen"), t);
    queue.offer(report(4, 1, "Sobaseki"), t);
    QCOMPARE(drained(queue, t + 1s), QStringList({"Perimeter", "Sobaseki", "Urlen", "Hykkota"}));
    QVERIFY(queue.isEmpty());
}

// A report of a system that waits takes the place of its alert, even where it could not be said
// again: it has not been said yet. The nearest of its other systems that neither waits nor was
// said lately waits too.
void tst_AlertQueue::aSystemWaitingTakesTheNewerReport()
{
    AlertQueue queue;
    const Clock::time_point t(1h);
    queue.offer(report(1, 2, "Urlen, 2 jumps, 1 hostile"), t);
    queue.offer(report(2, 1, "Perimeter, 1 jump"), t);
    queue.offer(report(1, 2, "Urlen, 2 jumps, 5 Loki"), t + 2s);
    QCOMPARE(drained(queue, t + 3s), QStringList({"Perimeter, 1 jump", "Urlen, 2 jumps, 5 Loki"}));
    // Two scouts in one second: "Urlen +1", then "Urlen, Sobaseki +5".
    queue.offer(report(3, 2, "Kamio, 2 jumps, 1 hostile"), t + 70s);
    queue.offer({{3, 2, "Kamio, 2 jumps, 5 hostiles"}, {4, 1, "Sobaseki, 1 jump, 5 hostiles"}},
                t + 70s);
    QCOMPARE(drained(queue, t + 71s),
             QStringList({"Sobaseki, 1 jump, 5 hostiles", "Kamio, 2 jumps, 5 hostiles"}));
    // A report of waiting and hushed systems alone adds nothing; of the others, the nearest waits.
    queue.offer(report(5, 3, "Hykkota"), t + 80s);
    queue.offer({{5, 3, "Hykkota again"}, {4, 1, "Sobaseki again"}}, t + 80s);
    queue.offer({{6, 3, "Ikuchi"}, {7, 2, "Niyabainen"}, {8, 2, "Tunttaras"}}, t + 80s);
    QCOMPARE(drained(queue, t + 81s), QStringList({"Niyabainen", "Hykkota again"}));
}

void tst_AlertQueue::staleAlertsAreDropped()
{
    AlertQueue queue;
    const Clock::time_point t(1h);
    queue.offer(report(1, 1, "Perimeter"), t);
    queue.offer(report(2, 2, "Urlen"), t + 3s);
    QCOMPARE(queue.next(t + 9s)->text, QStringLiteral("Perimeter"));
    QCOMPARE(queue.next(t + 13s)->text, QStringLiteral("Urlen"));
    queue.offer(report(3, 1, "Sobaseki"), t + 20s);
    QVERIFY(!queue.next(t + 31s));
    QVERIFY(queue.isEmpty());
    // The time that sounds play meanwhile does not count.
    queue.offer(report(4, 1, "Jita"), t + 40s);
    queue.hold(4s);
    QVERIFY(queue.next(t + 53s));
}

// Said is said when it begins: a system is not said again within a minute, unless it is nearer;
// of a line's systems, the nearest one not said lately is taken.
void tst_AlertQueue::notSaidAgainWithinAMinute()
{
    AlertQueue queue;
    const Clock::time_point t(1h);
    const auto said = [&](const QList<Alert> &alerts, std::chrono::seconds after) {
        queue.offer(alerts, t + after);
        return drained(queue, t + after).join(u'|');
    };
    QCOMPARE(said(report(1, 1, "Sobaseki"), 0s), QStringLiteral("Sobaseki"));
    QCOMPARE(said(report(1, 1, "Sobaseki"), 59s), QString());
    QCOMPARE(said(report(2, 1, "Perimeter"), 30s), QStringLiteral("Perimeter"));
    QCOMPARE(said({{2, 1, "Perimeter"}, {3, 2, "Urlen"}}, 31s), QStringLiteral("Urlen"));
    QCOMPARE(said({{2, 1, "Perimeter"}, {1, 1, "Sobaseki"}, {3, 2, "Urlen"}}, 40s), QString());
    QCOMPARE(said(report(1, 1, "Sobaseki"), 60s), QStringLiteral("Sobaseki"));
    QCOMPARE(said(report(1, 1, "Sobaseki"), 61s), QString());
}

void tst_AlertQueue::nearerIsSaidAtOnce()
{
    AlertQueue queue;
    const Clock::time_point t(1h);
    const auto said = [&](int distance, std::chrono::seconds after) {
        queue.offer(report(1, distance, "Hykkota"), t + after);
        return !drained(queue, t + after).isEmpty();
    };
    QVERIFY(said(3, 0s));
    QVERIFY(!said(3, 5s));
    QVERIFY(said(2, 10s));
    // Farther again, or as near as last said: not within the minute.
    QVERIFY(!said(3, 20s));
    QVERIFY(!said(2, 30s));
    QVERIFY(said(3, 71s));
}

// An alert cut off before its end was not said: what was said before it stands again.
void tst_AlertQueue::cutOffIsNotSaid()
{
    AlertQueue queue;
    const Clock::time_point t(1h);
    queue.offer(report(1, 2, "Sobaseki, 2 jumps"), t);
    QCOMPARE(drained(queue, t), QStringList{"Sobaseki, 2 jumps"});
    queue.offer(report(1, 1, "Sobaseki, 1 jump"), t + 30s);
    QCOMPARE(drained(queue, t + 30s), QStringList{"Sobaseki, 1 jump"});
    queue.cutOff();
    // Heard at 2 jumps, never at 1: at 1 it is nearer.
    queue.offer(report(1, 1, "Sobaseki, 1 jump, again"), t + 35s);
    QCOMPARE(drained(queue, t + 35s), QStringList{"Sobaseki, 1 jump, again"});
    queue.offer(report(1, 1, "Sobaseki once more"), t + 40s);
    QCOMPARE(drained(queue, t + 40s), QStringList());
    // Never heard at all.
    queue.offer(report(2, 3, "Urlen"), t + 50s);
    QCOMPARE(drained(queue, t + 50s), QStringList{"Urlen"});
    queue.cutOff();
    queue.offer(report(2, 3, "Urlen, again"), t + 51s);
    QCOMPARE(drained(queue, t + 51s), QStringList{"Urlen, again"});
}

QTEST_GUILESS_MAIN(tst_AlertQueue)
#include "tst_alertqueue.moc"
