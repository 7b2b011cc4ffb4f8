// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/intelwords.h"
#include "intel/wordlist.h"

#include <QTest>

// The words of intel: how a message parts into words, what each word of the table means, counts,
// ships, and the Latin twins of Cyrillic look-alikes.
class tst_IntelWords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void words_data();
    void words();
    void reportMarks_data();
    void reportMarks();
    void latinTwins_data();
    void latinTwins();
    void ships();

private:
    // Made in initTestCase(), since it needs both word lists to be built.
    std::unique_ptr<IntelWords> intel;
};

// Runs once before the other tests. They rest on what the two loaded lists contain, so a change to
// a list can change the results expected below.
void tst_IntelWords::initTestCase()
{
    const WordList commonWords = WordList::load(WordList::commonWordsPath);
    const WordList shipNames = WordList::load(WordList::shipNamesPath);
    // If this fails, Qt Test runs none of the test functions, so none of them meets a null
    // pointer.
    QVERIFY(!commonWords.isEmpty() && !shipNames.isEmpty());
    intel = std::make_unique<IntelWords>(commonWords, shipNames);
}

void tst_IntelWords::words_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("blanks and punctuation") << "  a, b.c!?  " << QStringList{"a", "b", "c"};
    // Dashes at the ends of a word fall away and the one inside stays; dashes alone make no word.
    QTest::newRow("dashes") << "-D-PNP9- --" << QStringList{"D-PNP9"};
    QTest::newRow("letters of other scripts") << "Jita\u00b7R\u00e9gion \u0416\u0443"
                                              << QStringList{"Jita", "R\u00e9gion", "\u0416\u0443"};
    QTest::newRow("nothing") << "" << QStringList();
}

void tst_IntelWords::words()
{
    QFETCH(QString, message);
    QFETCH(QStringList, expected);
    QStringList found;
    // A QStringView owns no text, so each word is copied into the list.
    for (const QStringView word : IntelWords::words(message))
        found.append(word.toString());
    QCOMPARE(found, expected);
}

void tst_IntelWords::reportMarks_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("mark");
    QTest::addColumn<int>("count");

    // The word is also the row's name, so a failure shows at once which word it was.
    const auto row = [](const char *word, bool mark, int count) {
        QTest::newRow(word) << QString::fromUtf8(word) << mark << count;
    };
    row("3", true, 3);
    row("x5", true, 5);
    row("5x", true, 5);
    row("1234", true, 1234);
    // Not every number is a count: 1234 is taken, while this longer one is neither a count nor a
    // mark.
    row("30000142", false, -1);
    row("x", false, -1);
    // From here on the marks are words without a number, so the count is -1.
    row("nv", true, -1);
    row("reds", true, -1);
    row("neut", true, -1);
    row("clr", true, -1);
    row("сдк", true, -1);
    row("loki", true, -1);
    // A ship's name that is a common word, a question, a place.
    row("eagle", false, -1);
    row("status", false, -1);
    row("in", false, -1);
    row("jita", false, -1);
}

void tst_IntelWords::reportMarks()
{
    QFETCH(QString, word);
    QFETCH(bool, mark);
    QFETCH(int, count);
    QCOMPARE(intel->isReportMark(word), mark);
    // countOf() gives no value for a word that is not a count; -1 stands for that in the table.
    QCOMPARE(IntelWords::countOf(word).value_or(-1), count);
}

void tst_IntelWords::latinTwins_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("twins");
    const auto row = [](const char *name, const char *text, const char *twins) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(twins);
    };
    // The two columns look the same on screen and differ only in the first letter of "clr".
    row("a Cyrillic с in clr", "Sobaseki сlr", "Sobaseki clr");
    row("a Cyrillic о in a name", "Sоbaseki +5", "Sobaseki +5");
    row("capitals", "СLR АMARR", "CLR AMARR");
    // Twins go by shape, not sound: в becomes b, н becomes h and р becomes p. The Latin z at the
    // end of the second word makes it a mixed word; without it the word would be all Cyrillic and
    // stay as it is.
    row("every look-alike", "аaвeеkкmмnнoоpрcсtтyуxх ВАЕКМНОРСТУХz",
        "aabeekkmmnhoopp"
        "cctty"
        "yxx BAEKMHOPCTYXz");
    // Some of these letters have twins, yet nothing changes, because no word here has a Latin
    // letter in it. The next row shows that this is decided for each word, not for the whole text.
    row("a word all in Cyrillic", "нет там так", "нет там так");
    row("the Russian layout's clr", "Sobaseki СДК", "Sobaseki СДК");
    row("other letters stay", "jдk", "jдk");
    row("no Cyrillic", "Jita +5", "Jita +5");
}

void tst_IntelWords::latinTwins()
{
    QFETCH(QString, text);
    QFETCH(QString, twins);
    // Changes the string in place; QFETCH made a local copy, so the table's row is not touched.
    IntelWords::useLatinTwins(text);
    QCOMPARE(text, twins);
}

void tst_IntelWords::ships()
{
    const auto shipAt = [&](const char *text) {
        // Kept in a named variable because the words are views into it and must not outlive the
        // text.
        const QString folded = QString::fromUtf8(text).toCaseFolded();
        const IntelWords::Ship *ship = intel->shipAt(IntelWords::words(folded), 0);
        return ship ? ship->name + (ship->common ? QStringLiteral(" (common)") : QString())
                    : QString();
    };
    // The longest name wins: three words match here, though "caracal" alone is a ship as well.
    QCOMPARE(shipAt("caracal navy issue 3"), QStringLiteral("Caracal Navy Issue"));
    QCOMPARE(shipAt("caracal 3"), QStringLiteral("Caracal"));
    QCOMPARE(shipAt("amarr shuttle sobaseki"), QStringLiteral("Amarr Shuttle"));
    QCOMPARE(shipAt("eagle"), QStringLiteral("Eagle (common)"));
    QCOMPARE(shipAt("jita"), QString());
    QVERIFY(intel->isShipName(QStringLiteral("naga")));
    // "amarr" begins the name of a ship, as in Amarr Shuttle, but is not one by itself.
    QVERIFY(!intel->isShipName(QStringLiteral("amarr")));
}

QTEST_GUILESS_MAIN(tst_IntelWords)
#include "tst_intelwords.moc"
