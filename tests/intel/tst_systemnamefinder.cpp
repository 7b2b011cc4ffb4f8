// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/intelwords.h"
#include "intel/starmap.h"
#include "intel/systemnamefinder.h"
#include "intel/wordlist.h"

#include <QTest>

// Checks which systems a SystemNameFinder mentions for a chat message, in what order, and whether
// as a gate or within range. The star map and word lists are loaded once and shared, while a
// finder is built anew for each case, so the systems set as near in one never reach another. The
// table covers whole names, which count anywhere, then short forms, which depend on the systems
// nearby, and names that are also words or ships. A separate test sets both the systems within
// range and those shown on the map.
class tst_SystemNameFinder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void find_data();
    void find();
    void shortFormsOnTheMap();

private:
    StarMap map;
    WordList commonWords;
    WordList shipNames;
};

void tst_SystemNameFinder::initTestCase()
{
    map = StarMap::load(StarMap::builtInPath);
    // The load error is printed with the failure, and Qt Test then skips the other tests, which
    // all need this data.
    QVERIFY2(!map.isEmpty(), qPrintable(map.error()));
    commonWords = WordList::load(WordList::commonWordsPath);
    QVERIFY2(!commonWords.isEmpty(), qPrintable(commonWords.error()));
    shipNames = WordList::load(WordList::shipNamesPath);
    QVERIFY2(!shipNames.isEmpty(), qPrintable(shipNames.error()));
}

void tst_SystemNameFinder::find_data()
{
    QTest::addColumn<QString>("message");
    // The nearby systems: those within jumps of a system, or none for an empty name.
    QTest::addColumn<QString>("near");
    QTest::addColumn<int>("jumps");
    // The systems found, in order; a gate's name ends in " gate".
    QTest::addColumn<QStringList>("expected");

    const auto row = [](const char *name, const char *message, const char *near, int jumps,
                        const QStringList &expected) {
        // The order here must be that of the columns above, since the values are streamed into
        // them one by one.
        QTest::newRow(name) << QString::fromUtf8(message) << QString::fromUtf8(near) << jumps
                            << expected;
    };
    // Whole names count wherever the systems are.
    row("a report", "Sobaseki +3 reds", "", 0, {"Sobaseki"});
    row("lower case", "sobaseki +3", "", 0, {"Sobaseki"});
    row("upper case", "SOBASEKI NEUT", "", 0, {"Sobaseki"});
    row("in punctuation", "(Sobaseki)*, then Jita!", "", 0, {"Sobaseki", "Jita"});
    row("blanks", "old man star 5 reds", "", 0, {"Old Man Star"});
    row("more blanks", "Old   Man  Star", "", 0, {"Old Man Star"});
    row("a name of several words and a dash", "gang in Kor-Azor Prime", "", 0, {"Kor-Azor Prime"});
    row("dashes", "D-PNP9 +1", "", 0, {"D-PNP9"});
    row("digits first", "1DQ1-A clear", "", 0, {"1DQ1-A"});
    row("a dash at the end", "Jita- Perimeter-", "", 0, {"Jita", "Perimeter"});
    // Repeated names are kept: one mention for each naming, not one for each system.
    row("each naming", "Jita Jita jita", "", 0, {"Jita", "Jita", "Jita"});
    // Only the link's text gives a mention; its tags add none.
    row("in a link", "<url=showinfo:5//30000142>Jita</url>", "", 0, {"Jita"});
    row("a longer word", "Jitas traders", "", 0, {});
    row("inside a word", "xjita", "", 0, {});
    row("a part of a name of several words", "the old man", "", 0, {});
    row("a wormhole", "J123456 +2", "", 0, {});
    row("a gate", "Sobaseki on Jita gate", "", 0, {"Sobaseki", "Jita gate"});
    row("a gate in capitals", "JITA GATE", "", 0, {"Jita gate"});
    // Short forms count only for a single nearby system.
    row("a start, near", "1DQ +1", "1DQ1-A", 3, {"1DQ1-A"});
    row("a start, far", "1DQ +1", "Jita", 3, {});
    row("a start, no one located", "1DQ +1", "", 0, {});
    // With 0 jumps the centre alone is near, so this row also relies on StarMap::within()
    // including the system it starts from.
    row("four characters", "1dq1 +1", "1DQ1-A", 0, {"1DQ1-A"});
    row("without the dash, near", "DPNP9 hostiles", "D-PNP9", 0, {"D-PNP9"});
    row("without the dash, far", "DPNP9 hostiles", "Jita", 5, {});
    row("a start without the dash", "DPN", "D-PNP9", 0, {"D-PNP9"});
    // Two characters are too few even with the system at hand, while the three of "DPN" above are
    // enough.
    row("two characters", "DP", "D-PNP9", 0, {});
    row("a start that fits several nearby", "RANN", "Rannoze", 6, {});
    // One jump fewer than the row above leaves Rannoze as the only nearby system that "RANN" fits,
    // so the short form is no longer ambiguous.
    row("a start that fits one nearby", "RANN 4 reds", "Rannoze", 5, {"Rannoze"});
    // Alamel is near and starts with "Ala" too, but the whole name wins.
    row("a whole name is no short form", "Ala +1", "Alamel", 2, {"Ala"});
    row("a whole name before a short form", "Perimeter and Soba", "Jita", 1,
        {"Perimeter", "Sobaseki"});
    // A common word is no short form, and a name that is one needs a report beside it.
    row("a start that is a word", "not yet", "Notoras", 0, {});
    row("a start that is a word, in capitals", "NOT YET", "Notoras", 0, {});
    row("a shorter start that is a word", "RAN 4 reds", "Rannoze", 0, {});
    // One letter more than "not" is no longer a common word, so the same system is found.
    row("a longer start of the same name", "noto +1", "Notoras", 0, {"Notoras"});
    // Without its dash the name starts with "KEEN", so the word would fit as a short form if
    // common words were not ruled out.
    row("a coded name that spells a word", "keen on it", "KEE-N6", 0, {});
    row("a start of a coded name", "kee +1", "KEE-N6", 0, {"KEE-N6"});
    row("a start of a name of several words", "old news", "Old Man Star", 0, {});
    row("a name that is a word, in chatter", "half of them docked", "", 0, {});
    row("a count after it", "Half +2", "", 0, {"Half"});
    row("a count before it", "2x half", "", 0, {"Half"});
    row("a count with an x after it", "half 5x", "", 0, {"Half"});
    row("no visual", "half nv", "", 0, {"Half"});
    row("reds in it", "3 reds in Half", "", 0, {"Half"});
    row("a neut on its gate", "neut on exit gate", "", 0, {"Exit gate"});
    row("a ship", "half loki", "", 0, {"Half"});
    // Unlike "loki" above, "probe" is itself a common word, so it does not make a report of the
    // name beside it.
    row("a ship's name that is a word", "half probe", "", 0, {});
    row("a clear", "exit clr", "", 0, {"Exit"});
    row("a clear, spelt out", "exit clear", "", 0, {"Exit"});
    // Naga is a ship's name too.
    row("a ship's name, reported", "Naga +3", "", 0, {"Naga"});
    row("a ship's name, reds in it", "2 reds in naga", "", 0, {"Naga"});
    // The count goes with Naga as a ship, so no system is found there; in "2x half" above the same
    // kind of count supports the system.
    row("a ship's name after a count", "3 naga on Jita gate", "", 0, {"Jita gate"});
    row("a ship's name before a ship", "naga loki", "", 0, {});
    row("a ship's name alone", "naga", "", 0, {});
    // Ships' names are no short forms.
    row("a ship's name as a start", "hel +1", "Helgatild", 0, {});
    row("another ship's name as a start", "ark +1", "Arkoz", 0, {});
    row("a longer start of the same name", "helg +1", "Helgatild", 0, {"Helgatild"});
    row("a report word further off", "half of them red", "", 0, {});
    // The "+1" supports only the name next to it: Exit is found, and Half stays chatter.
    row("chatter, then a report", "half asleep, Exit +1", "", 0, {"Exit"});
    // A ship's whole name names no system that it starts with.
    row("a ship that starts with a system", "Amarr Shuttle  Sobaseki", "", 0, {"Sobaseki"});
    row("the system alone", "Amarr +2", "", 0, {"Amarr"});
}

void tst_SystemNameFinder::find()
{
    QFETCH(QString, message);
    QFETCH(QString, near);
    QFETCH(int, jumps);
    QFETCH(QStringList, expected);

    const IntelWords words(commonWords, shipNames);
    SystemNameFinder finder(map, words);
    QList<int> nearby;
    // With no centre the list stays empty, and the finder is told that no system is near, so only
    // whole names can match.
    if (!near.isEmpty()) {
        const int centre = map.indexOfName(near);
        // An unknown name gives a negative index; stopping here keeps it out of within() and shows
        // a misspelt row as such.
        QVERIFY(centre >= 0);
        for (const StarMap::Reach &reach : map.within(centre, jumps))
            nearby.append(reach.system);
    }
    finder.setWithinRange(nearby);
    QStringList found;
    for (const SystemNameFinder::Mention &mention : finder.find(message))
        found.append(map.system(mention.system).name
                     + (mention.gate ? QStringLiteral(" gate") : QString()));
    // Comparing the lists whole checks order, repeats and gates together.
    QCOMPARE(found, expected);
}

// Short forms count among the systems within range for what is said, and among those the map
// shows for the map; a mention tells which.
void tst_SystemNameFinder::shortFormsOnTheMap()
{
    const IntelWords words(commonWords, shipNames);
    SystemNameFinder finder(map, words);
    // Turns names into the map's indexes, which is what the finder's setters take.
    const auto systemsOf = [&](std::initializer_list<const char16_t *> names) {
        QList<int> systems;
        for (const char16_t *name : names)
            systems.append(map.indexOfName(name));
        return systems;
    };
    finder.setWithinRange(systemsOf({u"Niyabainen", u"Perimeter", u"Akkilen"}));
    // The two lists differ on purpose: Perimeter is only within range, Akkio and 1DQ1-A are only
    // on the map, and the other two are in both.
    finder.setShown(systemsOf({u"Niyabainen", u"Akkio", u"Akkilen", u"1DQ1-A"}));
    QStringList found;
    for (const SystemNameFinder::Mention &mention :
         finder.find(u"niya +1, peri +2, akki +3, 1dq +4, jita +5")) {
        // "peri" fits within range though the map does not show Perimeter, and "1dq" fits on the
        // map alone. Jita is in neither list, yet its whole name is marked as within range.
        found.append(map.system(mention.system).name
                     + (mention.inRange ? QStringLiteral(" range") : QStringLiteral(" map")));
    }
    // Akki fits Akkilen alone within range, and two systems on the map.
    QCOMPARE(found,
             QStringList({"Niyabainen range", "Perimeter range", "Akkilen range", "1DQ1-A map",
                          "Jita range"}));
}

QTEST_GUILESS_MAIN(tst_SystemNameFinder)
#include "tst_systemnamefinder.moc"
