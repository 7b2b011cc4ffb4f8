// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/characterreach.h"
#include "intel/distancealert.h"
#include "intel/intelreader.h"
#include "intel/locations.h"
#include "intel/starmap.h"
#include "intel/wordlist.h"

#include <QTest>

// Runs chat lines through the reader, the location tracking, the reach and the alert together, and
// compares the alert texts that come out with the expected ones. The map and the word lists are
// loaded once and shared, while each test run builds an Intel of its own, so no location or range
// carries over from one row to the next. The table-driven test sets the range and locations first
// and then reads one line; the other test keeps one Intel and reads the same line again after each
// change. Intel hands the systems within range to its reader after every such change, because the
// reader and the reach are not connected to each other.
class tst_DistanceAlert : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, and skips them if it fails.
    void initTestCase();

    // Qt Test pairs the two by name: the _data slot fills the table, then alertsFor() runs once
    // for each row.
    void alertsFor_data();
    void alertsFor();
    void followsLocationsAndRange();

private:
    // Filled by initTestCase() and only read after that. They outlive every Intel, which is a
    // local of a test and gets them by const reference.
    StarMap map;
    WordList commonWords;
    WordList shipNames;
};

// A line read and measured as intel does it, from the characters' locations and the range.
class Intel
{
public:
    Intel(const StarMap &map, const WordList &commonWords, const WordList &shipNames)
        : reader(map, commonWords, shipNames)
        , locations(map)
        , reach(map, locations)
        , alert(map, locations, reach)
    {
        // Both are known as the user's own whether or not they have a location, so a line sent by
        // either gives no alert.
        reader.addOwnCharacter(QStringLiteral("Kara Voss"));
        reader.addOwnCharacter(QStringLiteral("Ivo Renn"));
        // Runs inside the emitting call, so the reach is up to date by the time logSays() returns.
        // The lambda keeps this, so the object has to stay where it was built; the connection ends
        // with the locations, which are a member too.
        QObject::connect(&locations, &Locations::locationChanged,
                         [this](const QString &character) { reach.locationChanged(character); });
    }

    void setRange(int jumps)
    {
        // The range is set before withinRange() is asked, or the reader would be given the systems
        // of the old range.
        reach.setRange(jumps);
        reader.setWithinRange(reach.withinRange().values());
    }
    void setLocation(const QString &character, const QString &system)
    {
        // An empty system ends the character's session: it no longer counts for distances or for
        // the wording of alerts.
        locations.logSays(character, system);
        reader.setWithinRange(reach.withinRange().values());
    }
    // The alerts of the line.
    QString said(const QString &line, QStringView channel = u"Intel")
    {
        // A line that is not read yields an empty list, so an empty result stands both for that
        // and for a line without alerts. In the loop's head the name alert still means the member;
        // in its body it means the single Alert.
        const std::optional<IntelReader::Reading> reading = reader.read(channel, line);
        QStringList texts;
        for (const Alert &alert : reading ? alert.alertsFor(*reading) : QList<Alert>())
            texts.append(alert.text);
        return texts.join(QStringLiteral(" | "));
    }

private:
    // Members are built in this order, whatever the constructor's list says: the reach needs the
    // locations, and the alert needs both, so they have to stay below what they use.
    IntelReader reader;
    Locations locations;
    CharacterReach reach;
    DistanceAlert alert;
};

// Builds a line as it stands in a log file: byte order mark, stamp, sender, " > " and message. The
// first " > " ends the sender, so a message may hold another one.
static QString chat(const QString &sender, const QString &message)
{
    return QStringLiteral("\uFEFF[ 2024.03.15 18:45:09 ] ") + sender + QStringLiteral(" > ")
            + message;
}

// Scout is none of the characters given to the reader, so these lines count as someone else's. The
// text is decoded as UTF-8, which the rows with Cyrillic letters need.
static QString scout(const char *message)
{
    return chat(QStringLiteral("Scout"), QString::fromUtf8(message));
}

void tst_DistanceAlert::initTestCase()
{
    map = StarMap::load(StarMap::builtInPath);
    QVERIFY2(!map.isEmpty(), qPrintable(map.error()));
    commonWords = WordList::load(WordList::commonWordsPath);
    shipNames = WordList::load(WordList::shipNamesPath);
    // With an empty list, the rows on names that are also words or ships would fail without
    // showing the cause.
    QVERIFY(!commonWords.isEmpty() && !shipNames.isEmpty());
}

void tst_DistanceAlert::alertsFor_data()
{
    // The order and types of the columns have to match what each row streams in: range, locations,
    // channel, line, expected.
    QTest::addColumn<int>("range");
    // "character=system", in the order in which they were located.
    QTest::addColumn<QStringList>("locations");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("line");
    // The alerts, parted by " | ".
    QTest::addColumn<QString>("expected");

    const QStringList inJita{"Kara Voss=Jita"};
    const QString intel = QStringLiteral("Intel");
    // Fixes the channel to Intel; the row for another channel is written out at the end.
    const auto row = [&](const char *name, int range, const QStringList &locations,
                         const QString &line, const char *expected) {
        QTest::newRow(name) << range << locations << intel << line << QString::fromUtf8(expected);
    };
    row("a neighbour", 3, inJita, scout("Sobaseki"), "Sobaseki, 1 jump");
    row("in system", 3, inJita, scout("jita neut in local"), "Jita, in system, neutral");
    row("some jumps", 3, inJita, scout("Hykkota 1 red"), "Hykkota, 3 jumps, 1 red");
    row("beyond the range", 3, inJita, scout("Amarr 4 reds"), "");
    // The range includes its limit: Amarr is 11 jumps from Jita and is said at 11, but not at 3.
    row("at the range", 11, inJita, scout("Amarr 4 reds"), "Amarr, 11 jumps, 4 reds");
    // Range 0 still covers the character's own system, so Jita is said and Sobaseki, one jump
    // away, is not. Off, in the next row, silences even that.
    row("range 0", 0, inJita, scout("Sobaseki and Jita"), "Jita, in system");
    row("off", CharacterReach::off, inJita, scout("Jita"), "");
    row("the map's spelling", 3, inJita, scout("NEW CALDARI"), "New Caldari, 1 jump");
    // Speech orders them (AlertQueue).
    row("several systems, in the line's order", 3, inJita, scout("Hykkota, Perimeter, Urlen"),
        "Hykkota, 3 jumps | Perimeter, 1 jump | Urlen, 2 jumps");
    row("the first named on a tie", 3, inJita, scout("Perimeter Sobaseki"),
        "Perimeter, 1 jump | Sobaseki, 1 jump");
    row("one in range among far ones", 3, inJita, scout("Amarr Rens Urlen"), "Urlen, 2 jumps");
    row("a short form near", 3, inJita, scout("soba"), "Sobaseki, 1 jump");
    row("a name that is a word, reported", 2, {"Kara Voss=Gonheim"}, scout("Half +2"),
        "Half, 1 jump, 2 hostiles");
    // Same location and range as the row before, where Half is 1 jump away, so the silence comes
    // from how the words are read and not from the distance.
    row("a name that is a word, in chatter", 2, {"Kara Voss=Gonheim"}, scout("half of them docked"),
        "");
    row("a gate, with the system", 3, inJita, scout("Perimeter on Jita gate"), "Perimeter, 1 jump");
    row("a gate alone", 3, inJita, scout("3 on Jita gate"), "Jita, in system, 3 hostiles");
    // What was seen, after the distance.
    row("a count of hostiles and a ship", 3, {"Kara Voss=Ikuchi"}, scout("Sobaseki +3 Sabre"),
        "Sobaseki, 2 jumps, 3 hostiles, Sabre");
    row("ships counted", 3, inJita, scout("Urlen 5x loki"), "Urlen, 2 jumps, 5 Loki");
    row("no visual", 3, inJita, scout("Perimeter nv"), "Perimeter, 1 jump, no visual");
    // A dragged name ends in an asterisk and two blanks part the entries. A number after a ship is
    // its count and is said before it; the pilots are left out.
    row("dragged from the game", 3, inJita,
        scout("Perimeter*  Halvard  Petra Vance  Exequror Navy Issue* 3  Exequror* 1"),
        "Perimeter, 1 jump, 3 Exequror Navy Issue, 1 Exequror");
    row("each system what its part says", 3, inJita, scout("Urlen 2 neuts, Sobaseki +1 nv"),
        "Urlen, 2 jumps, 2 neutrals | Sobaseki, 1 jump, 1 hostile, no visual");
    // A system with nothing said about it takes over what the next part reports, so both get the 5
    // Loki.
    row("a bare name, what the next part says", 3, inJita, scout("Perimeter, Urlen 5x loki"),
        "Perimeter, 1 jump, 5 Loki | Urlen, 2 jumps, 5 Loki");
    // Clears and questions are not said; a report beside them is.
    row("a clear", 3, inJita, scout("Sobaseki clr"), "");
    row("a clear beside a report", 3, inJita, scout("Sobaseki clr, Urlen +3"),
        "Urlen, 2 jumps, 3 hostiles");
    row("a report beside a clear", 3, inJita, scout("Urlen +3, Sobaseki clr"),
        "Urlen, 2 jumps, 3 hostiles");
    row("a report, then a gate not clear", 3, inJita, scout("Urlen +5, gate not clear"),
        "Urlen, 2 jumps, 5 hostiles");
    row("a question", 3, inJita, scout("Sobaseki ? "), "");
    row("a question beside a report", 3, inJita, scout("Perimeter? Urlen +1"),
        "Urlen, 2 jumps, 1 hostile");
    // Lines as scouts really write them.
    row("a slash between a clear and a report", 3, inJita, scout("Sobaseki clr / Urlen 3x Sabre"),
        "Urlen, 2 jumps, 3 Sabre");
    row("a count before a question", 3, inJita, scout("Urlen those +5 do we know what ships?"),
        "Urlen, 2 jumps, 5 hostiles");
    row("a clear on a Russian keyboard", 3, inJita, scout("Sobaseki \u0441lr"), "");
    row("clr on the Russian layout", 3, inJita, scout("Sobaseki \u0421\u0414\u041a"), "");
    row("a ship that holds a system's name", 3, inJita,
        scout("Amarr Shuttle  Sobaseki  Petra Vance"), "Sobaseki, 1 jump, Amarr Shuttle");
    row("a word-name, then its count", 2, {"Kara Voss=Gonheim"}, scout("Half, 4 neuts"),
        "Half, 1 jump, 4 neutrals");
    row("seven and more, no visual", 3, inJita, scout("Sobaseki* 7+ nv"),
        "Sobaseki, 1 jump, 7 hostiles, no visual");
    row("what was seen, after and", 3, inJita, scout("Urlen 5 loki and 2 guardian"),
        "Urlen, 2 jumps, 5 Loki, 2 Guardian");
    row("no system", 3, inJita, scout("hello all"), "");
    row("not a chat line", 3, inJita, QStringLiteral("Sobaseki +3"), "");
    row("from one's own character", 3, inJita, chat("Kara Voss", "Sobaseki +3"), "");
    row("from one's other character", 3, inJita, chat("Ivo Renn", "Sobaseki +3"), "");
    row("no location", 3, {}, scout("Sobaseki"), "");
    row("a location not on the map", 3, {"Kara Voss=J123456"}, scout("J123456 +2"), "");
    // Once two characters have a location, the text names the one the distance is measured from.
    // With a single one it does not.
    row("two characters", 3, {"Kara Voss=Jita", "Ivo Renn=Amarr"}, scout("Sobaseki"),
        "Sobaseki, 1 jump from Kara Voss");
    row("two characters, and what was seen", 3, {"Kara Voss=Amarr", "Ivo Renn=Jita"},
        scout("Urlen 5 loki"), "Urlen, 2 jumps from Ivo Renn, 5 Loki");
    // Ivo Renn was located first, but Kara Voss is 2 jumps away, so the distance decides before
    // the order does.
    row("the nearer of two characters", 3, {"Ivo Renn=Amarr", "Kara Voss=Ikuchi"},
        scout("Sobaseki"), "Sobaseki, 2 jumps from Kara Voss");
    row("the first located on a tie", 3, {"Ivo Renn=Perimeter", "Kara Voss=Sobaseki"},
        scout("Jita"), "Jita, 1 jump from Ivo Renn");
    // A character whose system is not on the map gives no distance, but still counts as located,
    // so the other one is named.
    row("one of two not on the map", 3, {"Kara Voss=Jita", "Ivo Renn=J123456"}, scout("Jita"),
        "Jita, in system from Kara Voss");
    row("a message holding \" > \"", 3, inJita, scout("x > Sobaseki"), "Sobaseki, 1 jump");
    QTest::newRow("in Local") << 3 << inJita << QStringLiteral("Local") << scout("Sobaseki")
                              << QString();
}

void tst_DistanceAlert::alertsFor()
{
    QFETCH(int, range);
    QFETCH(QStringList, locations);
    QFETCH(QString, channel);
    QFETCH(QString, line);
    QFETCH(QString, expected);

    Intel intel(map, commonWords, shipNames);
    intel.setRange(range);
    for (const QString &location : std::as_const(locations)) {
        // Every entry needs its "=", since both parts are used without a check.
        const QStringList parts = location.split(u'=');
        intel.setLocation(parts[0], parts[1]);
    }
    QCOMPARE(intel.said(line, channel), expected);
}

void tst_DistanceAlert::followsLocationsAndRange()
{
    Intel intel(map, commonWords, shipNames);
    const QString report = scout("Hykkota");
    // Reads the same line anew each time, so a different text can only come from a changed
    // location or range.
    const auto text = [&] {
        return intel.said(report);
    };
    // Hykkota is 3 jumps from Jita: silent at range 2, said once the range alone is raised to 3.
    intel.setRange(2);
    intel.setLocation(QStringLiteral("Kara Voss"), QStringLiteral("Jita"));
    QCOMPARE(text(), QString());
    intel.setRange(3);
    QCOMPARE(text(), QStringLiteral("Hykkota, 3 jumps"));
    // The character jumps towards it.
    intel.setLocation(QStringLiteral("Kara Voss"), QStringLiteral("Ikuchi"));
    QCOMPARE(text(), QStringLiteral("Hykkota, 2 jumps"));
    // Another character, nearer; then the first one's session ends.
    intel.setLocation(QStringLiteral("Ivo Renn"), QStringLiteral("Hykkota"));
    QCOMPARE(text(), QStringLiteral("Hykkota, in system from Ivo Renn"));
    // With Ivo Renn gone, one located character is left, so the distance is Kara Voss's 2 jumps
    // again and the text drops the name.
    intel.setLocation(QStringLiteral("Ivo Renn"), QString());
    QCOMPARE(text(), QStringLiteral("Hykkota, 2 jumps"));
    intel.setLocation(QStringLiteral("Kara Voss"), QString());
    QCOMPARE(text(), QString());
    // The character is put into the reported system itself, the nearest there is, to show that off
    // wins over any distance.
    intel.setRange(CharacterReach::off);
    intel.setLocation(QStringLiteral("Kara Voss"), QStringLiteral("Hykkota"));
    QCOMPARE(text(), QString());
}

// Runs with a core application only, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_DistanceAlert)
#include "tst_distancealert.moc"
