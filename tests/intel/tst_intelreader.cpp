// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/intelreader.h"
#include "intel/starmap.h"
#include "intel/wordlist.h"

#include <QTest>

// Checks which systems a chat line is found to name and whether each is reported, cleared or asked
// about, without any locations or distances. Each row's sender and message are put into a log
// line, a new reader reads it, and the reading is flattened into a list of short texts. The whole
// list is compared, so a missing system, an extra one or a changed order fails the row. The map
// serves twice: the reader looks names up in it, and the test turns the systems found back into
// names.
class tst_IntelReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void read_data();
    void read();

private:
    // Loaded once by initTestCase() and shared by all rows, which do not change them.
    StarMap map;
    WordList commonWords;
    WordList shipNames;
};

void tst_IntelReader::initTestCase()
{
    map = StarMap::load(StarMap::builtInPath);
    // On failure the map's own error text is printed, which tells why it could not be loaded.
    QVERIFY2(!map.isEmpty(), qPrintable(map.error()));
    commonWords = WordList::load(WordList::commonWordsPath);
    shipNames = WordList::load(WordList::shipNamesPath);
    QVERIFY(!commonWords.isEmpty() && !shipNames.isEmpty());
}

void tst_IntelReader::read_data()
{
    // Rows have to stream their values in this order: channel, sender, message, expected.
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("message");
    // "<system> report", "<system> clear" or "<system> question" for each system, in order; "not
    // read" for a line that is not read, and "own" first for a line of one's own character.
    QTest::addColumn<QStringList>("expected");

    // For lines from another pilot in the Intel channel. Rows that need another channel or sender
    // are written out at the end of the table.
    const auto row = [](const char *name, const char *message, const QStringList &expected) {
        QTest::newRow(name) << QStringLiteral("Intel") << QStringLiteral("Scout")
                            << QString::fromUtf8(message) << expected;
    };
    row("a report", "Sobaseki +3 reds", {"Sobaseki report"});
    // A name with nothing else beside it counts as a report, not as chatter.
    row("a bare name", "Jita", {"Jita report"});
    row("a clear", "Sobaseki clr", {"Sobaseki clear"});
    row("a clear before the name", "clr Sobaseki", {"Sobaseki clear"});
    row("clear, spelt out, in capitals", "SOBASEKI CLEAR", {"Sobaseki clear"});
    row("a clear after a comma", "Sobaseki, clr", {"Sobaseki clear"});
    row("two cleared at once", "Sobaseki and Urlen clr", {"Sobaseki clear", "Urlen clear"});
    // A bare name takes the kind of the part after it, so Sobaseki is cleared along with Urlen. At
    // the end of a line, where no part follows, it takes the kind of the part before, as in
    // "Sobaseki clr, Urlen".
    row("a list, then a clear", "Sobaseki, Urlen clr", {"Sobaseki clear", "Urlen clear"});
    row("a clear, then a report", "Sobaseki clr, Urlen +3", {"Sobaseki clear", "Urlen report"});
    row("a report, then a clear", "Urlen +3, Sobaseki clr", {"Urlen report", "Sobaseki clear"});
    row("sentences", "Sobaseki clr. Urlen +3", {"Sobaseki clear", "Urlen report"});
    row("not clear", "Urlen not clear", {"Urlen report"});
    // The second part names no system and its clear is negated, so Urlen stays reported.
    row("a gate not clear", "Urlen +5, gate not clear", {"Urlen report"});
    row("a name, then a report", "Perimeter, Urlen +5", {"Perimeter report", "Urlen report"});
    row("a clear, then a name", "Sobaseki clr, Urlen", {"Sobaseki clear", "Urlen clear"});
    // The word has to stand alone: "unclear" does not clear the system.
    row("clear inside a word", "Sobaseki unclear +2", {"Sobaseki report"});
    row("a question mark", "Perimeter?", {"Perimeter question"});
    row("a question mark and blanks", "Sobaseki ? ", {"Sobaseki question"});
    row("status", "Perimeter status", {"Perimeter question"});
    row("status first", "status Sobaseki", {"Sobaseki question"});
    row("a question, then a report", "anyone in Perimeter? Urlen +1",
        {"Perimeter question", "Urlen report"});
    // A system is listed once, and the later clear does not replace its first kind.
    row("once, with its first kind", "Urlen +2. Urlen clr", {"Urlen report"});
    // Gates name where the hostiles are only when the line names no other system.
    row("a gate, with the system", "Perimeter +3 on Jita gate", {"Perimeter report"});
    row("a gate alone", "3 on Jita gate", {"Jita report"});
    // A system named like a ship.
    row("a ship's name after a count", "3 naga on Jita gate", {"Jita report"});
    // Naga is both a system and a ship. A count after it or "in" before it makes it the system; a
    // count before it makes it the ship, and alone it is not taken as a system.
    row("a ship's name before a count", "Naga +3", {"Naga report"});
    row("a ship's name after in", "2 reds in Naga", {"Naga report"});
    // An empty list means that the line was read but names no system, which differs from "not
    // read".
    row("a ship's name alone", "naga", {});
    row("a name that is a word, cleared", "Exit clear", {"Exit clear"});
    row("a name that is a word, in chatter", "half of them docked", {});
    row("no system", "o7", {});
    // Lines as scouts part them: a slash, a bar, a dash between blanks, "and".
    row("a slash", "Sobaseki clr / Urlen 3x Sabre", {"Sobaseki clear", "Urlen report"});
    row("a slash without blanks", "Sobaseki clr/Urlen +3", {"Sobaseki clear", "Urlen report"});
    row("a bar", "Sobaseki clr | Urlen +3", {"Sobaseki clear", "Urlen report"});
    // A dash parts a line only between blanks, or D-PNP9 in the next row would fall apart.
    row("a dash between blanks", "Sobaseki clr - Urlen +3", {"Sobaseki clear", "Urlen report"});
    row("a coded name's dash", "D-PNP9 clr", {"D-PNP9 clear"});
    row("and", "Sobaseki clr and Urlen 3 reds", {"Sobaseki clear", "Urlen report"});
    row("and, in capitals", "Sobaseki clr AND Urlen 3 reds", {"Sobaseki clear", "Urlen report"});
    row("a word holding and", "Sobaseki clr, Urlen landing +3", {"Sobaseki clear", "Urlen report"});
    // The address holds the name Urlen between slashes, but nothing inside a link is read as a
    // system or as a separator.
    row("a link parts nothing", "Sobaseki clr https://zkillboard.com/system/Urlen/",
        {"Sobaseki clear"});
    // Here the name is the text between the tags and is kept, while the tags are dropped.
    row("the game's link", "<url=showinfo:5//30000142>Jita</url> clr", {"Jita clear"});
    row("a link, then a report", "Urlen clearing https://dscan.info/v/a1b2c3", {"Urlen report"});
    // A count that only a report gives, before a question.
    row("a count before a question", "Urlen those +5 do we know what ships?", {"Urlen report"});
    row("a count after its number before a question", "Sobaseki* 7+ what ships?",
        {"Sobaseki report"});
    row("ships counted, asked", "Urlen 5x loki?", {"Urlen report"});
    row("reds counted, asked", "anyone seen the 3 reds in Urlen?", {"Urlen report"});
    // A number without a sign or something counted proves no sighting: "10 min" and "3 jumps"
    // leave the line a question.
    row("a bare number asks on", "anything in Urlen last 10 min?", {"Urlen question"});
    row("jumps asked", "Urlen 3 jumps?", {"Urlen question"});
    // The question mark wins over a clear, so nobody's question marks a system as cleared.
    row("a clear asked", "Urlen clr?", {"Urlen question"});
    row("sts asked", "Urlen sts?", {"Urlen question"});
    row("sts", "sts Urlen", {"Urlen question"});
    // A Russian keyboard.
    row("a Cyrillic с in clr", "Sobaseki \u0441lr", {"Sobaseki clear"});
    // These are the letters on the keys of c, l and r, for a scout who forgot to switch the
    // layout.
    row("clr on the Russian layout", "Sobaseki \u0421\u0414\u041a", {"Sobaseki clear"});
    row("clr on the Russian layout, lower case", "Sobaseki \u0441\u0434\u043a", {"Sobaseki clear"});
    // One Cyrillic letter that looks like a Latin one does not hide the name, but a word all in
    // Cyrillic, as in the next row, is not made into one.
    row("a Cyrillic о in a name", "S\u043ebaseki +5", {"Sobaseki report"});
    row("a word all in Cyrillic", "\u043d\u0435\u0442 \u0442\u0430\u043c", {});
    // Ships and pilots that hold a system's name.
    row("a ship that holds a system's name", "Amarr Shuttle  Sobaseki  Petra Vance",
        {"Sobaseki report"});
    // Two blanks part dragged entries, so "Jita Trader" stays one name and Jita is not listed.
    row("a pilot that holds a system's name", "Sobaseki*  Jita Trader", {"Sobaseki report"});
    row("two systems dragged", "Sobaseki*  Jita*", {"Sobaseki report", "Jita report"});
    // A name that is a word, then a comma and what was seen there.
    row("a word-name, then its count", "Half, 4 neuts", {"Half report"});
    row("a word-name in capitals", "PAIN, 6 reds", {"Pain report"});
    // Here the part after the comma names a system of its own, so the word in front is taken as
    // the person addressed. The next row shows the same with a count directly after the comma.
    row("a pilot spoken to", "Jan, Urlen +5", {"Urlen report"});
    row("a pilot spoken to, reds in a system", "Martha, 3 reds in Urlen", {"Urlen report"});
    row("a word-name, then chatter", "half, they docked", {});
    row("a word-name, then a question", "half, how many?", {});
    // One's own lines are read in full and only marked; keeping them silent is left to whoever
    // uses the reading.
    QTest::newRow("one's own character")
            << QStringLiteral("Intel") << QStringLiteral("Kara Voss") << QStringLiteral("Jita +5")
            << QStringList{"own", "Jita report"};
    // The sender decides: the message names Jita, yet the line gives no reading at all rather than
    // an empty one.
    QTest::newRow("the game") << QStringLiteral("Intel") << QStringLiteral("EVE System")
                              << QStringLiteral("Channel MOTD: report in Jita")
                              << QStringList{"not read"};
    QTest::newRow("the German client's game")
            << QStringLiteral("Intel") << QStringLiteral("EVE-System")
            << QStringLiteral("Kanal gewechselt zu Lokal (local) : Jita")
            << QStringList{"not read"};
    QTest::newRow("Local") << QStringLiteral("Local") << QStringLiteral("Scout")
                           << QStringLiteral("Jita +1") << QStringList{"not read"};
    QTest::newRow("the French client's game")
            << QStringLiteral("Intel") << QStringLiteral("Syst\u00e8me EVE")
            << QStringLiteral("Channel MOTD: Jita +5") << QStringList{"not read"};
    // Local is recognised under its name in another client language too, not only in English.
    QTest::newRow("Local of another client")
            << QStringLiteral("\u672c\u5730") << QStringLiteral("Scout")
            << QStringLiteral("Jita +1") << QStringList{"not read"};
    // The hint carries the name as the map spells it, so the system is found although the visible
    // text is in another script.
    QTest::newRow("a system dragged from a Chinese client")
            << QStringLiteral("Intel") << QStringLiteral("Scout")
            << QStringLiteral("<localized hint=\"Jita\">\u5409\u4ed6*</localized> +5")
            << QStringList{"Jita report"};
}

void tst_IntelReader::read()
{
    QFETCH(QString, channel);
    QFETCH(QString, sender);
    QFETCH(QString, message);
    QFETCH(QStringList, expected);

    // setWithinRange() is not called, so the outcome rests on the map, the word lists and the
    // message alone.
    IntelReader reader(map, commonWords, shipNames);
    reader.addOwnCharacter(QStringLiteral("Kara Voss"));
    // Both values go in with one call to arg(), so a "%1" inside a message would not be replaced.
    const QString line
            = QStringLiteral("\uFEFF[ 2024.03.15 18:45:09 ] %1 > %2").arg(sender, message);
    const std::optional<IntelReader::Reading> reading = reader.read(channel, line);
    QStringList found;
    if (!reading) {
        found.append(QStringLiteral("not read"));
    } else {
        // Sender and message have to come back unchanged, including trailing blanks and the game's
        // markup, whatever the reader strips for its own matching.
        QCOMPARE(reading->sender, sender);
        QCOMPARE(reading->message, message);
        if (reading->own)
            found.append(QStringLiteral("own"));
        for (const IntelReader::System &named : reading->systems) {
            // Indexed by the kind's number, so the texts have to keep the order of the kinds in
            // IntelReader: 0 report, 1 clear, 2 question. A new kind needs its entry here, or the
            // index runs past the end.
            static const char *const kinds[] = {" report", " clear", " question"};
            found.append(map.system(named.system).name + QLatin1String(kinds[int(named.kind)]));
        }
    }
    QCOMPARE(found, expected);
    // Checked for every row: the bare message, without stamp and sender, is no chat line and gives
    // no reading, even where it names a system.
    QVERIFY(!reader.read(channel, message));
}

QTEST_GUILESS_MAIN(tst_IntelReader)
#include "tst_intelreader.moc"
