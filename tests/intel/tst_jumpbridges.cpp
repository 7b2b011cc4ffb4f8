// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/jumpbridges.h"
#include "intel/starmap.h"

#include <QTest>

// Checks how a written list of jump bridges is parsed and how the bridges change distances on the
// built-in star map. The parse tests turn the system indexes back into names, so a row can be read
// as "from=to". The distance test puts a bridge on the map and takes it off again, since the one
// map, loaded once, is shared by all the tests.
class tst_JumpBridges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void parse_data();
    void parse();
    void bridgesShortenDistances();

private:
    int jumps(const QString &from, const QString &to) const;

    StarMap map;
};

void tst_JumpBridges::initTestCase()
{
    map = StarMap::load(StarMap::builtInPath);
    // An empty map would make each name in the lists unknown, so the tests stop here and show the
    // map's own error.
    QVERIFY2(!map.isEmpty(), qPrintable(map.error()));
}

void tst_JumpBridges::parse_data()
{
    QTest::addColumn<QString>("list");
    // "from=to" for each bridge, "<line>: <text>" for each line skipped.
    QTest::addColumn<QStringList>("bridges");
    QTest::addColumn<QStringList>("skipped");

    const QStringList one{"1DQ1-A=8QT-H4"};
    QTest::newRow("planets and moons")
            << "1DQ1-A @ 4-1 \u00bb 8QT-H4 @ 2-3" << one << QStringList();
    QTest::newRow("a two-way arrow") << "1DQ1-A <-> 8QT-H4" << one << QStringList();
    QTest::newRow("an arrow") << "1DQ1-A --> 8QT-H4" << one << QStringList();
    // The names are found in any letter case, and the result has the map's spelling.
    QTest::newRow("any letter case, tabs") << "1dq1-a\t8qt-h4" << one << QStringList();
    QTest::newRow("a comment after it") << "1DQ1-A <-> 8QT-H4 # to staging" << one << QStringList();
    QTest::newRow("a name of several words")
            << "Old Man Star <-> Jita" << QStringList{"Old Man Star=Jita"} << QStringList();
    QTest::newRow("names that are words")
            << "Exit <-> Half" << QStringList{"Exit=Half"} << QStringList();
    // Without a separator the first two names are taken, and Urlen is left out.
    QTest::newRow("the first two of more")
            << "Jita Perimeter Urlen" << QStringList{"Jita=Perimeter"} << QStringList();
    // Beside a separator, the names nearest to it.
    QTest::newRow("words before it") << "Access list: 1DQ1-A \u00bb 8QT-H4" << one << QStringList();
    // With an arrow, the nearest name on each side counts: 1DQ1-A rather than Jita, and 8QT-H4
    // rather than Amarr.
    QTest::newRow("names before and after it")
            << "Jita staging 1DQ1-A -> 8QT-H4 then Amarr" << one << QStringList();
    QTest::newRow("no gap around it") << "1DQ1-A-->8QT-H4" << one << QStringList();
    QTest::newRow("an equals sign") << "1DQ1-A = 8QT-H4" << one << QStringList();
    QTest::newRow("angle brackets") << "1DQ1-A <> 8QT-H4" << one << QStringList();
    // Both names are on the same side of the arrow. The rule of the first two names does not apply
    // once there is a separator, so the line is skipped.
    QTest::newRow("a side without a name") << "Jita Perimeter -> nowhere" << QStringList()
                                           << QStringList{"1: Jita Perimeter -> nowhere"};
    QTest::newRow("blank lines, comments and CR LF")
            << "# our bridges\r\n\r\n   \r\n1DQ1-A <-> 8QT-H4\r\n#\r\n"
            << one << QStringList();
    QTest::newRow("lines skipped, the others kept")
            << "1DQ1-A <-> nowhere\nD-PNP9 \u00bb 8QT-H4\nJita Jita\n@ Jita Perimeter"
            << QStringList{"D-PNP9=8QT-H4"}
            << QStringList{"1: 1DQ1-A <-> nowhere", "3: Jita Jita", "4: @ Jita Perimeter"};
    QTest::newRow("nothing") << "" << QStringList() << QStringList();
}

void tst_JumpBridges::parse()
{
    QFETCH(QString, list);
    QFETCH(QStringList, bridges);
    QFETCH(QStringList, skipped);

    const JumpBridges parsed = JumpBridges::parse(list, map);
    QStringList found;
    for (const JumpBridges::Bridge &bridge : parsed.bridges)
        found.append(map.system(bridge.from).name + u'=' + map.system(bridge.to).name);
    QCOMPARE(found, bridges);
    QStringList notTaken;
    for (const JumpBridges::SkippedLine &line : parsed.skipped)
        notTaken.append(QStringLiteral("%1: %2").arg(line.number).arg(line.text));
    QCOMPARE(notTaken, skipped);
}

// The fewest jumps between two systems, or -1 if the second is not within 100 jumps of the first.
int tst_JumpBridges::jumps(const QString &from, const QString &to) const
{
    for (const StarMap::Reach &reach : map.within(map.indexOfName(from), 100)) {
        if (reach.system == map.indexOfName(to))
            return reach.jumps;
    }
    return -1;
}

// A bridge is one jump each way, and a way through for what lies behind it.
void tst_JumpBridges::bridgesShortenDistances()
{
    // Measured before the bridge is set, to be compared again at the end.
    const int before = jumps(QStringLiteral("1DQ1-A"), QStringLiteral("8QT-H4"));
    QVERIFY(before > 5);
    const int behind = jumps(QStringLiteral("8QT-H4"), QStringLiteral("D-PNP9"));
    // The bridge is given in one direction only; the checks below ask for both.
    map.setJumpBridges({{map.indexOfName(u"1DQ1-A"), map.indexOfName(u"8QT-H4")}});
    QCOMPARE(jumps(QStringLiteral("1DQ1-A"), QStringLiteral("8QT-H4")), 1);
    QCOMPARE(jumps(QStringLiteral("8QT-H4"), QStringLiteral("1DQ1-A")), 1);
    // At most, not exactly: one jump over the bridge and then the old way is possible, but a
    // shorter way may exist.
    QVERIFY(jumps(QStringLiteral("1DQ1-A"), QStringLiteral("D-PNP9")) <= 1 + behind);
    // The new list replaces the old one, so an empty list removes the bridge and the old distance
    // must come back.
    map.setJumpBridges({});
    QCOMPARE(jumps(QStringLiteral("1DQ1-A"), QStringLiteral("8QT-H4")), before);
}

QTEST_GUILESS_MAIN(tst_JumpBridges)
#include "tst_jumpbridges.moc"
