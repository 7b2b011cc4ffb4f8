// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/distancealert.h"
#include "intel/starmap.h"
#include "intel/wordlist.h"

#include <QTest>

using namespace std::chrono_literals;

// Checks which text DistanceAlert gives for a chat line: the nearest system named in it, its jumps
// from a located character, or nothing. The map and both word lists are loaded once in
// initTestCase and shared, while each test builds its own DistanceAlert over them, so that what
// one test was told does not silence another. textFor runs a table of single lines, each on a new
// object. The other tests ask one object repeatedly at chosen time points. There each answer
// depends on what was said before, so the order of the calls matters.
class tst_DistanceAlert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void textFor_data();
    void textFor();
    void notSaidAgainWithinAMinute();
    void nearerIsSaidAtOnce();
    void followsLocationsAndRange();

private:
    StarMap map;
    WordList commonWords;
    WordList shipNames;
};

static QString chat(const QString &sender, const QString &message)
{
    // U+FEFF stands before the time stamp, so the sender and the message have to be found behind
    // that mark.
    return QStringLiteral("\uFEFF[ 2024.03.15 18:45:09 ] ") + sender + QStringLiteral(" > ")
            + message;
}

void tst_DistanceAlert::initTestCase()
{
    map = StarMap::load(StarMap::builtInPath);
    // A failure in initTestCase keeps Qt Test from running the test functions, so a map that does
    // not load shows here with its error, not as wrong texts in many rows.
    QVERIFY2(!map.isEmpty(), qPrintable(map.error()));
    commonWords = WordList::load(WordList::commonWordsPath);
    shipNames = WordList::load(WordList::shipNamesPath);
    QVERIFY(!commonWords.isEmpty() && !shipNames.isEmpty());
}

void tst_DistanceAlert::textFor_data()
{
    QTest::addColumn<int>("range");
    // "character=system", in the order in which they were located.
    QTest::addColumn<QStringList>("locations");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    const QStringList inJita{"Kara Voss=Jita"};
    const QString intel = QStringLiteral("Intel");
    // Fixes the channel to Intel. An expected "" means that nothing is said; QCOMPARE takes an
    // empty and a null QString as equal.
    const auto row = [&](const char *name, int range, const QStringList &locations,
                         const QString &line, const char *expected) {
        QTest::newRow(name) << range << locations << intel << line << QString::fromUtf8(expected);
    };
    row("a neighbour", 3, inJita, chat("Scout", "Sobaseki +3 reds"), "Sobaseki, 1 jump");
    row("in system", 3, inJita, chat("Scout", "jita neut in local"), "Jita, in system");
    row("some jumps", 3, inJita, chat("Scout", "Hykkota 1 red"), "Hykkota, 3 jumps");
    row("beyond the range", 3, inJita, chat("Scout", "Amarr 4 reds"), "");
    // The range is inclusive: Amarr is 11 jumps from Jita, so range 11 still tells it and range 3
    // in the row before does not.
    row("at the range", 11, inJita, chat("Scout", "Amarr 4 reds"), "Amarr, 11 jumps");
    // Range 0 leaves only the character's own system. Sobaseki is named first but is 1 jump away,
    // so it drops out and Jita is told.
    row("range 0", 0, inJita, chat("Scout", "Sobaseki and Jita"), "Jita, in system");
    row("off", DistanceAlert::off, inJita, chat("Scout", "Jita"), "");
    row("the map's spelling", 3, inJita, chat("Scout", "NEW CALDARI +1"), "New Caldari, 1 jump");
    // The distances from Jita are 3, 1 and 2, so the choice goes by jumps and not by the order in
    // the message.
    row("the nearest of several systems", 3, inJita, chat("Scout", "Hykkota, Perimeter, Urlen"),
        "Perimeter, 1 jump");
    row("the first named on a tie", 3, inJita, chat("Scout", "Perimeter Sobaseki"),
        "Perimeter, 1 jump");
    row("one in range among far ones", 3, inJita, chat("Scout", "Amarr Rens Urlen"),
        "Urlen, 2 jumps");
    row("a short form near", 3, inJita, chat("Scout", "soba +2"), "Sobaseki, 1 jump");
    // "Half" is also a common word. It counts as a system here, with a capital and a number after
    // it, but not in the chatter of the next row.
    row("a name that is a word, reported", 2, {"Kara Voss=Gonheim"}, chat("Scout", "Half +2"),
        "Half, 1 jump");
    row("a name that is a word, in chatter", 2, {"Kara Voss=Gonheim"},
        chat("Scout", "half of them docked"), "");
    // Jita, at 0 jumps, would win by distance alone. Beside another system a gate's name only
    // tells where in that system, so Perimeter is the answer; in the next row the gate is all
    // there is, and it counts.
    row("a gate, with the system", 3, inJita, chat("Scout", "Perimeter on Jita gate"),
        "Perimeter, 1 jump");
    row("a gate alone", 3, inJita, chat("Scout", "3 on Jita gate"), "Jita, in system");
    row("no system", 3, inJita, chat("Scout", "hello all"), "");
    row("not a chat line", 3, inJita, QStringLiteral("Sobaseki +3"), "");
    row("from the game", 3, inJita, chat("EVE System", "Channel changed to Local : Sobaseki"), "");
    row("from the German client's game", 3, inJita,
        chat("EVE-System", "Kanal gewechselt zu Lokal (local) : Sobaseki"), "");
    row("from one's own character", 3, inJita, chat("Kara Voss", "Sobaseki +3"), "");
    // Ivo Renn has no location in this row. That he is one's own character is enough to leave out
    // his line.
    row("from one's other character", 3, inJita, chat("Ivo Renn", "Sobaseki +3"), "");
    row("a clear", 3, inJita, chat("Scout", "Sobaseki clr"), "");
    row("a clear in capitals", 3, inJita, chat("Scout", "SOBASEKI CLEAR"), "");
    row("a status question", 3, inJita, chat("Scout", "status Sobaseki"), "");
    row("a question", 3, inJita, chat("Scout", "Sobaseki ? "), "");
    row("clear inside a word", 3, inJita, chat("Scout", "Sobaseki unclear +2"), "Sobaseki, 1 jump");
    row("no location", 3, {}, chat("Scout", "Sobaseki"), "");
    row("a location not on the map", 3, {"Kara Voss=J123456"}, chat("Scout", "J123456 +2"), "");
    // The character's name is added once more than one is located. It is there even when the
    // other's system is not on the map, as the row with J123456 shows.
    row("two characters", 3, {"Kara Voss=Jita", "Ivo Renn=Amarr"}, chat("Scout", "Sobaseki"),
        "Sobaseki, 1 jump from Kara Voss");
    row("the nearer of two characters", 3, {"Ivo Renn=Amarr", "Kara Voss=Ikuchi"},
        chat("Scout", "Sobaseki"), "Sobaseki, 2 jumps from Kara Voss");
    // Jita is 1 jump from both, so the order of the setLocation calls decides.
    row("the first located on a tie", 3, {"Ivo Renn=Perimeter", "Kara Voss=Sobaseki"},
        chat("Scout", "Jita"), "Jita, 1 jump from Ivo Renn");
    row("one of two not on the map", 3, {"Kara Voss=Jita", "Ivo Renn=J123456"},
        chat("Scout", "Jita"), "Jita, in system from Kara Voss");
    // The sender ends at the first " > "; a later one belongs to the message.
    row("a message holding \" > \"", 3, inJita, chat("Scout", "x > Sobaseki"), "Sobaseki, 1 jump");
    QTest::newRow("in Local") << 3 << inJita << QStringLiteral("Local") << chat("Scout", "Sobaseki")
                              << QString();
}

void tst_DistanceAlert::textFor()
{
    QFETCH(int, range);
    QFETCH(QStringList, locations);
    QFETCH(QString, channel);
    QFETCH(QString, line);
    QFETCH(QString, expected);

    DistanceAlert alert(map, commonWords, shipNames);
    alert.setRange(range);
    for (const QString &location : std::as_const(locations)) {
        // Every entry needs its "=", as parts[1] is read unchecked. The list's order is kept,
        // since the row with the tie depends on it.
        const QStringList parts = location.split(u'=');
        alert.setLocation(parts[0], parts[1]);
    }
    // Both names are one's own in every row, located or not, so a row that expects a text needs
    // another sender.
    alert.addOwnCharacter(QStringLiteral("Kara Voss"));
    alert.addOwnCharacter(QStringLiteral("Ivo Renn"));
    QCOMPARE(alert.textFor(channel, line, DistanceAlert::Clock::now()), expected);
}

void tst_DistanceAlert::notSaidAgainWithinAMinute()
{
    DistanceAlert alert(map, commonWords, shipNames);
    alert.setRange(3);
    alert.setLocation(QStringLiteral("Kara Voss"), QStringLiteral("Jita"));
    const DistanceAlert::Clock::time_point start = DistanceAlert::Clock::now();
    // Times are offsets from one start, so the minute passes without waiting.
    const auto said = [&](const char *message, std::chrono::milliseconds after) {
        return alert.textFor(u"Intel", chat(QStringLiteral("Scout"), QString::fromUtf8(message)),
                             start + after);
    };
    QCOMPARE(said("Sobaseki +1", 0ms), QStringLiteral("Sobaseki, 1 jump"));
    QCOMPARE(said("Sobaseki +2", 59s), QString());
    QCOMPARE(said("Perimeter +1", 59s), QStringLiteral("Perimeter, 1 jump"));
    // A line whose nearest was said just now says nothing, not the next nearest.
    QCOMPARE(said("Perimeter, Urlen", 60s), QString());
    // The minute is over at exactly 60 s, and the silent line at 59 s did not start it anew. The
    // lower case spelling is still the same system. Being said here starts a new minute, which
    // silences the line at 61 s.
    QCOMPARE(said("sobaseki +3", 60s), QStringLiteral("Sobaseki, 1 jump"));
    QCOMPARE(said("Sobaseki +4", 61s), QString());
}

void tst_DistanceAlert::nearerIsSaidAtOnce()
{
    DistanceAlert alert(map, commonWords, shipNames);
    alert.setRange(3);
    // Moves the character first and then asks about the same report, so only the distance and the
    // time change between calls.
    const auto said = [&](const char *at, std::chrono::seconds after) {
        alert.setLocation(QStringLiteral("Kara Voss"), QString::fromUtf8(at));
        return alert.textFor(u"Intel", chat(QStringLiteral("Scout"), QStringLiteral("Hykkota +1")),
                             DistanceAlert::Clock::time_point(after));
    };
    QCOMPARE(said("Jita", 0s), QStringLiteral("Hykkota, 3 jumps"));
    QCOMPARE(said("Jita", 5s), QString());
    // 2 jumps is less than the 3 said at 0 s, so the minute does not hold it back. From here it
    // counts anew: 71 s is 61 s after this, and the silent calls between do not prolong it.
    QCOMPARE(said("Ikuchi", 10s), QStringLiteral("Hykkota, 2 jumps"));
    // Farther again, or as near as last said: not within the minute.
    QCOMPARE(said("Jita", 20s), QString());
    QCOMPARE(said("Ikuchi", 30s), QString());
    QCOMPARE(said("Jita", 71s), QStringLiteral("Hykkota, 3 jumps"));
}

void tst_DistanceAlert::followsLocationsAndRange()
{
    DistanceAlert alert(map, commonWords, shipNames);
    const QString report = chat(QStringLiteral("Scout"), QStringLiteral("Hykkota +1"));
    // The calls are whole minutes apart, so no answer is held back as a repeat and each shows just
    // the effect of the last change.
    const auto text = [&](std::chrono::minutes at) {
        return alert.textFor(u"Intel", report, DistanceAlert::Clock::time_point(at));
    };
    alert.setRange(2);
    alert.setLocation(QStringLiteral("Kara Voss"), QStringLiteral("Jita"));
    QCOMPARE(text(1min), QString());
    alert.setRange(3);
    QCOMPARE(text(2min), QStringLiteral("Hykkota, 3 jumps"));
    // The character jumps towards it.
    alert.setLocation(QStringLiteral("Kara Voss"), QStringLiteral("Ikuchi"));
    QCOMPARE(text(3min), QStringLiteral("Hykkota, 2 jumps"));
    // Another character, nearer; then the first one's session ends.
    alert.setLocation(QStringLiteral("Ivo Renn"), QStringLiteral("Hykkota"));
    QCOMPARE(text(4min), QStringLiteral("Hykkota, in system from Ivo Renn"));
    // An empty system takes the character out. With one left, the next text has no "from" again.
    alert.setLocation(QStringLiteral("Ivo Renn"), QString());
    QCOMPARE(text(5min), QStringLiteral("Hykkota, 2 jumps"));
    alert.setLocation(QStringLiteral("Kara Voss"), QString());
    QCOMPARE(text(6min), QString());
    alert.setRange(DistanceAlert::off);
    // Hykkota itself would be 0 jumps away, so only the range being off keeps this silent.
    alert.setLocation(QStringLiteral("Kara Voss"), QStringLiteral("Hykkota"));
    QCOMPARE(text(7min), QString());
}

QTEST_GUILESS_MAIN(tst_DistanceAlert)
#include "tst_distancealert.moc"
