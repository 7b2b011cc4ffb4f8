// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/systemreports.h"

#include <QTest>

using namespace std::chrono_literals;
using State = SystemReports::State;

// Checks the state SystemReports gives a system from its latest entry, how that state fades with
// time, and which entries are kept. Time is always passed in as a value and never read from a
// clock, so the results do not depend on when or how fast the tests run.
class tst_SystemReports : public QObject
{
    Q_OBJECT

private slots:
    void stateAndFade_data();
    void stateAndFade();
    void newestFirstAndKept();
};

// The number of seconds sets the entry's place in time; the written time is the same for all
// entries and plays no part in these tests.
static SystemReports::Entry entry(std::chrono::seconds at, const char *message, bool clear = false)
{
    return {SystemReports::Clock::time_point(at), QStringLiteral("18:45:09"),
            QStringLiteral("Scout"), QString::fromUtf8(message), clear};
}

void tst_SystemReports::stateAndFade_data()
{
    QTest::addColumn<int>("lookedAt"); // seconds
    QTest::addColumn<int>("state");
    QTest::addColumn<double>("fade");
    // A report at 1000 s, a clear at 1300 s.
    QTest::newRow("before any") << 999 << int(State::None) << 1.0;
    QTest::newRow("the report, at once") << 1000 << int(State::Reported) << 0.0;
    // The fade grows evenly over 600 seconds: 60 / 600 = 0.1. For the clear it starts anew at 1300
    // s, so 1600 s gives 300 / 600 = 0.5, and at 1900 s the state is None again.
    QTest::newRow("the report, a minute on") << 1060 << int(State::Reported) << 0.1;
    QTest::newRow("the clear, at once") << 1300 << int(State::Cleared) << 0.0;
    QTest::newRow("the clear, half faded") << 1600 << int(State::Cleared) << 0.5;
    QTest::newRow("the clear, faded") << 1900 << int(State::None) << 1.0;
}

void tst_SystemReports::stateAndFade()
{
    QFETCH(int, lookedAt);
    QFETCH(int, state);
    QFETCH(double, fade);
    SystemReports reports;
    reports.add(7, entry(1000s, "Jita +1"));
    const SystemReports::Clock::time_point now{std::chrono::seconds(lookedAt)};
    // The clear is added only for rows that look at 1300 s or later, so earlier rows see the
    // report alone.
    if (lookedAt >= 1300)
        reports.add(7, entry(1300s, "Jita clr", true));
    // Before 1000 s there is no report yet, so an empty object stands for that moment and the
    // checks below are passed over.
    if (lookedAt < 1000) {
        SystemReports none;
        QCOMPARE(int(none.state(7, now)), state);
        QCOMPARE(none.fade(7, now), fade);
        QVERIFY(!none.isFading(now));
        return;
    }
    QCOMPARE(int(reports.state(7, now)), state);
    QCOMPARE(reports.fade(7, now), fade);
    QCOMPARE(reports.isFading(now), state != int(State::None));
    // Entries belong to one system: what was added for 7 leaves 8 without a state.
    QCOMPARE(int(reports.state(8, now)), int(State::None));
}

// Older entries, as a file's history brings them, go behind newer ones; five are kept.
void tst_SystemReports::newestFirstAndKept()
{
    SystemReports reports;
    // The letters follow the times, not the order of adding: a is at 50 s and f at 300 s. As the
    // oldest of six, a is the one dropped.
    reports.add(1, entry(100s, "b"));
    reports.add(1, entry(50s, "a", true));
    reports.add(1, entry(200s, "d"));
    reports.add(1, entry(150s, "c"));
    reports.add(1, entry(300s, "f"));
    reports.add(1, entry(250s, "e"));
    QStringList messages;
    for (const SystemReports::Entry &kept : reports.recent(1))
        messages.append(kept.message);
    QCOMPARE(messages, QStringList({"f", "e", "d", "c", "b"}));
    // The newest decides, not the last added.
    reports.add(1, entry(10s, "old clear", true));
    // At 310 s the entry from 300 s is the newest and it is a report. The clear added last is from
    // 10 s and older than all five kept, so it changes neither the state nor the number of
    // entries.
    QCOMPARE(int(reports.state(1, SystemReports::Clock::time_point(310s))), int(State::Reported));
    QCOMPARE(reports.recent(1).size(), SystemReports::kept);
    reports.clear();
    QVERIFY(reports.recent(1).isEmpty());
}

QTEST_GUILESS_MAIN(tst_SystemReports)
#include "tst_systemreports.moc"
