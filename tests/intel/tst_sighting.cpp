// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/intelwords.h"
#include "intel/sighting.h"
#include "intel/wordlist.h"

#include <QTest>

// Table-driven checks of the text that a SightingReader speaks for a part of a report. Each row
// gives the part, the indexes of its words that name systems and the text expected; the test folds
// the part's case, reads it and compares. Both word lists are loaded once, before the rows run,
// and shared by them.
class tst_Sighting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void read_data();
    void read();

private:
    WordList commonWords;
    WordList shipNames;
};

void tst_Sighting::initTestCase()
{
    commonWords = WordList::load(WordList::commonWordsPath);
    shipNames = WordList::load(WordList::shipNamesPath);
    // A failure here makes Qt Test skip the rows, so a list that won't load shows as one failure
    // rather than as many wrong readings.
    QVERIFY(!commonWords.isEmpty() && !shipNames.isEmpty());
}

void tst_Sighting::read_data()
{
    QTest::addColumn<QString>("part");
    // The indexes of the words that name systems.
    QTest::addColumn<QList<qsizetype>>("systems");
    QTest::addColumn<QString>("spoken");

    const auto row = [](const char *name, const char *part, const QList<qsizetype> &systems,
                        const char *spoken) {
        QTest::newRow(name) << QString::fromUtf8(part) << systems << QString::fromUtf8(spoken);
    };
    row("nothing", "Sobaseki", {0}, "");
    row("a count alone", "Sobaseki +3", {0}, "3 hostiles");
    row("one", "Sobaseki +1", {0}, "1 hostile");
    row("a count and a ship", "Sobaseki +3 Sabre", {0}, "3 hostiles, Sabre");
    // Words are counted from 0: "3" is 0, "reds" 1, "in" 2 and "Half" 3.
    row("reds counted", "3 reds in Half", {3}, "3 reds");
    row("one red", "Half 1 red", {0}, "1 red");
    row("neutrals", "Urlen 2 neuts", {0}, "2 neutrals");
    row("a word alone", "Urlen reds", {0}, "reds");
    row("a neut alone", "jita neut in local", {0}, "neutral");
    row("ships counted before", "Urlen 5x loki", {0}, "5 Loki");
    row("ships counted after", "Urlen loki x5", {0}, "5 Loki");
    row("a bare count before a ship", "Urlen 2 sabre 3 loki", {0}, "2 Sabre, 3 Loki");
    // A bare count belongs to the ship that follows it; after a ship it counts hostiles, unlike
    // "x5" above.
    row("a bare count after a ship", "Urlen loki 5", {0}, "5 hostiles, Loki");
    row("the first count of hostiles", "Urlen +3 nv +5", {0}, "3 hostiles, no visual");
    row("no visual", "exit nv", {0}, "no visual");
    row("a ship of several words", "Urlen caracal navy issue", {0}, "Caracal Navy Issue");
    row("each ship once", "Urlen loki loki sabre", {0}, "Loki, Sabre");
    row("three ships at the most", "Urlen loki sabre drake cyclone", {0}, "Loki, Sabre, Drake");
    row("a ship's name that is a word, alone", "Urlen eagle", {0}, "");
    row("a ship's name that is a word, counted", "Urlen 2 eagle", {0}, "2 Eagle");
    row("a system's words are no ship", "Naga +3", {0}, "3 hostiles");
    // Naga is word 1 and only word 3 is taken, so it is read as a ship here, though not in the row
    // above.
    row("a ship named like a system", "3 naga on Jita gate", {3}, "3 Naga");
    row("dragged from the game",
        "5-9L3H*  Halvard  Petra Vance  Exequror Navy Issue* 3  Exequror* 1", {0},
        "3 Exequror Navy Issue, 1 Exequror");
    // Without its star, "Loki" in the pilot's name is no ship, and the 2 after "Sabre*" counts
    // that ship.
    row("a pilot named like a ship, dragged", "Jita*  Loki Vance  Sabre* 2", {0}, "2 Sabre");
    row("a word of the game's own, dragged", "Jita*  Eagle*", {0}, "Eagle");
    // Counts as scouts type them.
    row("a plus after the count", "Sobaseki* 7+ nv", {0}, "7 hostiles, no visual");
    row("a plus after the count, before a ship", "Sobaseki 7+ loki", {0}, "7 hostiles, Loki");
    // The lone plus takes no index: "5" is word 0, so Sobaseki is word 1.
    row("a plus and blanks first", "+ 5  Sobaseki hecate", {1}, "5 hostiles, Hecate");
    row("a plus and blanks inside", "Urlen 5 loki + 2 guardian", {0}, "5 Loki, 2 Guardian");
}

void tst_Sighting::read()
{
    QFETCH(QString, part);
    QFETCH(QList<qsizetype>, systems);
    QFETCH(QString, spoken);

    const IntelWords words(commonWords, shipNames);
    const SightingReader reader(words);
    const QSet<qsizetype> taken(systems.cbegin(), systems.cend());
    QCOMPARE(reader.read(part.toCaseFolded(), taken).spoken(), spoken);
}

QTEST_GUILESS_MAIN(tst_Sighting)
#include "tst_sighting.moc"
