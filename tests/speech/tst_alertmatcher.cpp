// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "literalrules.h"
#include "speech/alertmatcher.h"

#include <QRandomGenerator>
#include <QTest>

using Hits = QList<qsizetype>;

// Checks AlertMatcher against hand-written results and against LiteralRules::alertHits, the plain
// search it has to agree with. Both take a list of entries and a line, and return the indexes of
// the entries whose keyword occurs in the line. Fixed rows cover overlaps, empty keywords and
// Unicode case folding; a seeded random run then looks for combinations the rows miss. The last
// test covers the other half of an entry, the text to be spoken. The tests share no state.
class tst_AlertMatcher : public QObject
{
    Q_OBJECT

private slots:
    void hits_data();
    void hits();
    void foldsAsPlainSearch_data();
    void foldsAsPlainSearch();
    void randomListsAgreeWithPlainSearch();
    void spokenText_data();
    void spokenText();
};

void tst_AlertMatcher::hits_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("line");
    QTest::addColumn<Hits>("expected");

    QTest::newRow("nothing") << QStringList() << "red" << Hits();
    // "ushers" holds "she" from its second character, and "he" and "hers" from its third, so
    // matches overlap. "his" is absent, hence no 2.
    QTest::newRow("overlapping keywords")
            << QStringList{"he", "she", "his", "hers"} << "ushers" << Hits{0, 1, 3};
    // "abc" follows the longer keyword until "e" breaks it off. By then "bc" has already ended
    // inside it and must still be reported.
    QTest::newRow("a longer keyword fails into a shorter one")
            << QStringList{"abcd", "bc"} << "abce" << Hits{1};
    // All three keywords end at the same final "c", so finding the longest must not hide its
    // suffixes.
    QTest::newRow("suffix found through the fail chain")
            << QStringList{"c", "bc", "abc"} << "xabc" << Hits{0, 1, 2};
    QTest::newRow("keyword occurs twice, one hit")
            << QStringList{"red"} << "red RED red" << Hits{0};
    // Only the part before the colon is searched for, so "red:again" has the same keyword as "red"
    // and both indexes are returned.
    QTest::newRow("duplicate entries, each a hit")
            << QStringList{"red", "blue", "red:again"} << "Red" << Hits{0, 2};
    QTest::newRow("keywords differing in case")
            << QStringList{"RED", "red", "Red:x"} << "bored" << Hits{0, 1, 2};
    // An empty keyword is found in any text. Both "" and ":b" have one, while "a" needs a
    // character the line lacks.
    QTest::newRow("empty keywords hit even the empty line")
            << QStringList{"a", "", ":b"} << "" << Hits{1, 2};
    QTest::newRow("phrase plays no part") << QStringList{"x:red", "red:x"} << "red" << Hits{1};
    // "-" and "+" occur in no keyword. Skipping them instead of starting over would join "a" and
    // "b" into a false hit.
    QTest::newRow("unknown character resets the match") << QStringList{"ab"} << "a-b a+b" << Hits();
    QTest::newRow("blank is part of the keyword")
            << QStringList{"gate ", "gate"} << "gatecamp" << Hits{1};
    QTest::newRow("in list order, not line order")
            << QStringList{"zulu", "alpha", "mike"} << "mike alpha zulu" << Hits{0, 1, 2};
}

void tst_AlertMatcher::hits()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, line);
    QFETCH(Hits, expected);

    // One matcher serves all three calls below, so marks left behind by one line would show up in
    // the next.
    AlertMatcher matcher(entries);
    QCOMPARE(matcher.hits(line), expected);
    // Holds the plain search to the same table, since the other tests take it as their reference.
    QCOMPARE(LiteralRules::alertHits(entries, line), expected);
    // Nothing of one line is left over for the next.
    QCOMPARE(matcher.hits(QStringLiteral("~")),
             LiteralRules::alertHits(entries, QStringLiteral("~")));
    // An entry is reported once per line, not once per matcher: the same line must give the same
    // hits again.
    QCOMPARE(matcher.hits(line), expected);
}

// Whatever QString's case-insensitive search decides, the matcher decides the same.
void tst_AlertMatcher::foldsAsPlainSearch_data()
{
    // There is no column of expected hits; the plain search supplies them when the test runs.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("line");

    QTest::newRow("accents") << QStringList{QStringLiteral("\u00e9tat")}
                             << QStringLiteral("\u00c9TAT");
    // The line has the capital sharp s, U+1E9E. Simple folding turns it into U+00DF, full folding
    // into "ss"; the two entries tell these apart.
    QTest::newRow("sharp s") << QStringList{QStringLiteral("\u00df"), QStringLiteral("ss")}
                             << QStringLiteral("STRA\u1E9EE");
    // The line has the final sigma, U+03C2, which folds to the same letter as the two sigmas in
    // the entries.
    QTest::newRow("sigmas") << QStringList{QStringLiteral("\u03c3"), QStringLiteral("\u03a3")}
                            << QStringLiteral("\u03c2");
    QTest::newRow("Kelvin sign") << QStringList{QStringLiteral("k"), QStringLiteral("\u212a")}
                                 << QStringLiteral("\u212aK");
    QTest::newRow("Turkish i") << QStringList{QStringLiteral("i"), QStringLiteral("\u0131"),
                                              QStringLiteral("\u0130")}
                               << QStringLiteral("I\u0130\u0131");
    // U+10400 and U+10428 are the two cases of one letter. In UTF-16 they are D801 DC00 and D801
    // DC28, so the difference lies in the second unit and folding needs the whole pair.
    QTest::newRow("letter outside the first plane")
            << QStringList{QStringLiteral("\U00010400"), QStringLiteral("x\U00010428")}
            << QStringLiteral("X\U00010400");
    // U+10400 is stored as D801 DC00, so the keyword's units occur in the line starting from the
    // middle of a letter.
    QTest::newRow("low surrogate alone in the keyword")
            << QStringList{QStringLiteral("\xDC00") + u'x'} << QStringLiteral("\U00010400x");
    QTest::newRow("lone surrogates in the line")
            << QStringList{QStringLiteral("\xD801"), QStringLiteral("\xDC28")}
            << QStringLiteral("a\xD801 b\xDC28");
    // The line has 616 UTF-16 units, beyond the 500 at which the plain search changes its
    // algorithm.
    QTest::newRow("long line, long keyword")
            << QStringList{QStringLiteral("Hostile \U00010400 Fleet")}
            << QString(600, u'x') + QStringLiteral("HOSTILE \U00010428 fLEET");
}

void tst_AlertMatcher::foldsAsPlainSearch()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, line);

    QCOMPARE(AlertMatcher(entries).hits(line), LiteralRules::alertHits(entries, line));
}

void tst_AlertMatcher::randomListsAgreeWithPlainSearch()
{
    // Few characters, so that keywords overlap often, among them pairs that fold alike and
    // surrogates of letters outside the first plane.
    const QString alphabet = QStringLiteral("aAbB :\u00df\u1E9E\u03c3\u03a3\u03c2k\u212a")
            + QStringLiteral("\xD801\xDC00\xDC28");
    // The fixed seed makes a failure repeat on the next run.
    QRandomGenerator random(20261216);
    // bounded() excludes its upper limit, so the length runs from 0 to maxLength and empty
    // keywords and lines turn up too.
    const auto text = [&](int maxLength) {
        QString s;
        for (int n = random.bounded(maxLength + 1); n > 0; --n)
            s += alphabet.at(random.bounded(alphabet.size()));
        return s;
    };
    // Every tenth round has longer entries and lines, up to 9 and 700 characters; the others stay
    // short so that hits are frequent.
    for (int round = 0; round < 300; ++round) {
        QStringList entries;
        for (int n = random.bounded(1, 30); n > 0; --n)
            entries.append(text(round % 10 == 0 ? 9 : 4));
        AlertMatcher matcher(entries);
        for (int n = 0; n < 20; ++n) {
            // Lines over 500 characters take the plain search's other algorithm.
            const QString line = text(round % 10 == 0 ? 700 : 40);
            const Hits expected = LiteralRules::alertHits(entries, line);
            // QFAIL rather than QCOMPARE, so that the message shows the entries and the line
            // needed to repeat the case.
            if (matcher.hits(line) != expected)
                QFAIL(qPrintable(
                        QStringLiteral("entries %1, line %2").arg(entries.join(u'|'), line)));
        }
    }
}

void tst_AlertMatcher::spokenText_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("spoken");

    QTest::newRow("keyword alone") << "red"
                                   << "red"
                                   << "red";
    QTest::newRow("keyword and phrase") << "help:needs help"
                                        << "help"
                                        << "help,needs help";
    // Only the first colon divides; later ones belong to the phrase and are spoken as they are.
    QTest::newRow("first colon only") << "a:b:c"
                                      << "a"
                                      << "a,b:c";
    QTest::newRow("leading colon") << ":all"
                                   << ""
                                   << ",all";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void tst_AlertMatcher::spokenText()
{
    QFETCH(QString, entry);
    QFETCH(QString, keyword);
    QFETCH(QString, spoken);

    QCOMPARE(AlertMatcher::keywordOf(entry), keyword);
    // split() returns at least one part even for an empty string, so first() has something to
    // return.
    QCOMPARE(AlertMatcher::keywordOf(entry), entry.split(u':').first());
    QCOMPARE(AlertMatcher::spokenTextOf(entry), spoken);
    // The entry stands behind "x", so index 1 proves that the index is used.
    QCOMPARE(AlertMatcher({QStringLiteral("x"), entry}).spokenText(1), spoken);
}

QTEST_APPLESS_MAIN(tst_AlertMatcher)
#include "tst_alertmatcher.moc"
