// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/alertqueue.h"

#include <QTest>

using namespace std::chrono_literals;
using Alert = AlertQueue::Alert;
using Clock = AlertQueue::Clock;

class tst_AlertQueue : public QObject
{
    Q_OBJECT

private slots:
    void nearestFirst();
    void aSystemWaitingIsReplaced();
    void staleAlertsAreDropped();
    void notSaidAgainWithinAMinute();
    void nearerIsSaidAtOnce();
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
// again: it has not been said yet.
void tst_AlertQueue::aSystemWaitingIsReplaced()
{
    AlertQueue queue;
    const Clock::time_point t(1h);
    queue.offer(report(1, 2, "Urlen, 2 jumps, 1 hostile"), t);
    queue.offer(report(2, 1, "Perimeter, 1 jump"), t);
    queue.offer(report(1, 2, "Urlen, 2 jumps, 5 Loki"), t + 2s);
    QCOMPARE(drained(queue, t + 3s), QStringList({"Perimeter, 1 jump", "Urlen, 2 jumps, 5 Loki"}));
    // A line whose nearest system waits replaces that one, and says nothing of the others.
    queue.offer(report(3, 1, "Sobaseki"), t + 70s);
    queue.offer({{3, 1, "Sobaseki again"}, {4, 2, "Kamio"}}, t + 71s);
    QCOMPARE(drained(queue, t + 72s), QStringList{"Sobaseki again"});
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

QTEST_GUILESS_MAIN(tst_AlertQueue)
#include "tst_alertqueue.moc"
