// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/intelreader.h"
#include "intel/starmap.h"
#include "intel/wordlist.h"

#include <QTest>

class tst_IntelReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void read_data();
    void read();

private:
    StarMap map;
    WordList commonWords;
    WordList shipNames;
};

void tst_IntelReader::initTestCase()
{
    map = StarMap::load(StarMap::builtInPath);
    QVERIFY2(!map.isEmpty(), qPrintable(map.error()));
    commonWords = WordList::load(WordList::commonWordsPath);
    shipNames = WordList::load(WordList::shipNamesPath);
    QVERIFY(!commonWords.isEmpty() && !shipNames.isEmpty());
}

void tst_IntelReader::read_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("message");
    // "<system> report", "<system> clear" or "<system> question" for each system, in order; "not
    // read" for a line that is not read, and "own" first for a line of one's own character.
    QTest::addColumn<QStringList>("expected");

    const auto row = [](const char *name, const char *message, const QStringList &expected) {
        QTest::newRow(name) << QStringLiteral("Intel") << QStringLiteral("Scout")
                            << QString::fromUtf8(message) << expected;
    };
    row("a report", "Sobaseki +3 reds", {"Sobaseki report"});
    row("a bare name", "Jita", {"Jita report"});
    row("a clear", "Sobaseki clr", {"Sobaseki clear"});
    row("a clear before the name", "clr Sobaseki", {"Sobaseki clear"});
    row("clear, spelt out, in capitals", "SOBASEKI CLEAR", {"Sobaseki clear"});
    row("a clear after a comma", "Sobaseki, clr", {"Sobaseki clear"});
    row("two cleared at once", "Sobaseki and Urlen clr", {"Sobaseki clear", "Urlen clear"});
    row("a list, then a clear", "Sobaseki, Urlen clr", {"Sobaseki clear", "Urlen clear"});
    row("a clear, then a report", "Sobaseki clr, Urlen +3", {"Sobaseki clear", "Urlen report"});
    row("a report, then a clear", "Urlen +3, Sobaseki clr", {"Urlen report", "Sobaseki clear"});
    row("sentences", "Sobaseki clr. Urlen +3", {"Sobaseki clear", "Urlen report"});
    row("not clear", "Urlen not clear", {"Urlen report"});
    row("a gate not clear", "Urlen +5, gate not clear", {"Urlen report"});
    row("a name, then a report", "Perimeter, Urlen +5", {"Perimeter report", "Urlen report"});
    row("a clear, then a name", "Sobaseki clr, Urlen", {"Sobaseki clear", "Urlen clear"});
    row("clear inside a word", "Sobaseki unclear +2", {"Sobaseki report"});
    row("a question mark", "Perimeter?", {"Perimeter question"});
    row("a question mark and blanks", "Sobaseki ? ", {"Sobaseki question"});
    row("status", "Perimeter status", {"Perimeter question"});
    row("status first", "status Sobaseki", {"Sobaseki question"});
    row("a question, then a report", "anyone in Perimeter? Urlen +1",
        {"Perimeter question", "Urlen report"});
    row("once, with its first kind", "Urlen +2. Urlen clr", {"Urlen report"});
    // Gates name where the hostiles are only when the line names no other system.
    row("a gate, with the system", "Perimeter +3 on Jita gate", {"Perimeter report"});
    row("a gate alone", "3 on Jita gate", {"Jita report"});
    // A system named like a ship.
    row("a ship's name after a count", "3 naga on Jita gate", {"Jita report"});
    row("a ship's name before a count", "Naga +3", {"Naga report"});
    row("a ship's name after in", "2 reds in Naga", {"Naga report"});
    row("a ship's name alone", "naga", {});
    row("a name that is a word, cleared", "Exit clear", {"Exit clear"});
    row("a name that is a word, in chatter", "half of them docked", {});
    row("no system", "o7", {});
    QTest::newRow("one's own character")
            << QStringLiteral("Intel") << QStringLiteral("Kara Voss") << QStringLiteral("Jita +5")
            << QStringList{"own", "Jita report"};
    QTest::newRow("the game") << QStringLiteral("Intel") << QStringLiteral("EVE System")
                              << QStringLiteral("Channel MOTD: report in Jita")
                              << QStringList{"not read"};
    QTest::newRow("the German client's game")
            << QStringLiteral("Intel") << QStringLiteral("EVE-System")
            << QStringLiteral("Kanal gewechselt zu Lokal (local) : Jita")
            << QStringList{"not read"};
    QTest::newRow("Local") << QStringLiteral("Local") << QStringLiteral("Scout")
                           << QStringLiteral("Jita +1") << QStringList{"not read"};
}

void tst_IntelReader::read()
{
    QFETCH(QString, channel);
    QFETCH(QString, sender);
    QFETCH(QString, message);
    QFETCH(QStringList, expected);

    IntelReader reader(map, commonWords, shipNames);
    reader.addOwnCharacter(QStringLiteral("Kara Voss"));
    const QString line
            = QStringLiteral("\uFEFF[ 2024.03.15 18:45:09 ] %1 > %2").arg(sender, message);
    const std::optional<IntelReader::Reading> reading = reader.read(channel, line);
    QStringList found;
    if (!reading) {
        found.append(QStringLiteral("not read"));
    } else {
        QCOMPARE(reading->sender, sender);
        QCOMPARE(reading->message, message);
        if (reading->own)
            found.append(QStringLiteral("own"));
        for (const IntelReader::System &named : reading->systems) {
            static const char *const kinds[] = {" report", " clear", " question"};
            found.append(map.system(named.system).name + QLatin1String(kinds[int(named.kind)]));
        }
    }
    QCOMPARE(found, expected);
    QVERIFY(!reader.read(channel, message));
}

QTEST_GUILESS_MAIN(tst_IntelReader)
#include "tst_intelreader.moc"
