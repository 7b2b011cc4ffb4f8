// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "literalrules.h"
#include "logs/chatlogdirectory.h"
#include "logs/gametime.h"
#include "testsandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <algorithm>

// Holds the reading of log file names, the choice between files and the finding of the log
// directory to fixed rules. Qt Test calls each slot once for every row that the slot of the same
// name ending in _data sets up, and QFETCH copies a row's values into locals. The tests of names
// work on plain strings, so no such file has to exist, and some put the same rows to LiteralRules
// as well. The tests that touch the disk build a TestSandbox first and ask it for the paths they
// expect, while environment variables that a test sets itself are put back by scope guards.
class tst_ChatLogDirectory : public QObject
{
    Q_OBJECT

private slots:
    void channelName_data();
    void channelName();
    void newestLogFile_data();
    void newestLogFile();
    void newestLogFileOfEveryListedChannel();
    void newestLogFileWhereClocksSkipAnHour();
    void logName_data();
    void logName();
    void followedLogFiles_data();
    void followedLogFiles();
    void lastDowntime_data();
    void lastDowntime();
    void nameStamp_data();
    void nameStamp();
    void listing();
    void missingDirectoryListsEmpty();
    void pathFollowsDocumentsFolder();
    void locate_data();
    void locate();
    void winePrefixOfTheUserIsNotRead();
};

void tst_ChatLogDirectory::channelName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("channel");

    const auto row = [](const char *name, const QString &fileName, const QString &channel) {
        QTest::newRow(name) << fileName << channel;
    };
    row("plain", QStringLiteral("Alpha_20240315_184502_1234567.txt"), QStringLiteral("Alpha"));
    row("underscore in channel", QStringLiteral("Alpha_Beta_20240315_184502_1.txt"),
        QStringLiteral("Alpha_Beta"));
    // Without a complete tail the whole name counts as the channel, so such rows expect their own
    // input back.
    row("no tail", QStringLiteral("readme.txt"), QStringLiteral("readme.txt"));
    // The extension is matched with its case: .TXT is no tail, on file systems that ignore case
    // too.
    row("upper-case extension", QStringLiteral("Alpha_20240315_184502_1.TXT"),
        QStringLiteral("Alpha_20240315_184502_1.TXT"));
    row("mixed-case extension", QStringLiteral("Alpha_20240315_184502_1.Txt"),
        QStringLiteral("Alpha_20240315_184502_1.Txt"));
    // All three parts, date, time and number, are needed before anything is cut off.
    row("no number", QStringLiteral("Alpha_20240315_184502.txt"),
        QStringLiteral("Alpha_20240315_184502.txt"));
    // The date here has seven digits where eight are required.
    row("short date", QStringLiteral("Alpha_2024031_184502_1.txt"),
        QStringLiteral("Alpha_2024031_184502_1.txt"));
    // The tail is complete and nothing stands before it, which gives an empty channel and not the
    // whole name. QString compares null and empty as equal, so QString() fits either result.
    row("tail only", QStringLiteral("_20240315_184502_1.txt"), QString());
    // Unicode counts these full-width characters as decimal digits, and QChar::isDigit accepts
    // them. The rule takes ASCII digits only.
    row("full-width digits",
        QStringLiteral("Alpha_\uFF12\uFF10\uFF12\uFF14\uFF10\uFF13\uFF11\uFF15_184502_1.txt"),
        QStringLiteral("Alpha_\uFF12\uFF10\uFF12\uFF14\uFF10\uFF13\uFF11\uFF15_184502_1.txt"));
    row("blanks and punctuation", QStringLiteral("Corp [ABC] + Friends. v2_20240315_184502_9.txt"),
        QStringLiteral("Corp [ABC] + Friends. v2"));
    row("backslash", QStringLiteral("a\\b_20240315_184502_1.txt"), QStringLiteral("a\\b"));
    row("non-ASCII", QStringLiteral("R\u00e9gion \u6e2c\u8a66_20240315_184502_1.txt"),
        QStringLiteral("R\u00e9gion \u6e2c\u8a66"));
    // Only the last tail is cut. What looks like a tail further left stays part of the channel, so
    // the match has to be anchored at the end of the name.
    row("tail-like channel", QStringLiteral("x_20240315_184502_1.txt_20240316_090000_2.txt"),
        QStringLiteral("x_20240315_184502_1.txt"));
    row("text after tail", QStringLiteral("Alpha_20240315_184502_1.txt.bak"),
        QStringLiteral("Alpha_20240315_184502_1.txt.bak"));
}

void tst_ChatLogDirectory::channelName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, channel);
    QCOMPARE(ChatLogDirectory::channelName(fileName), channel);
    // Both implementations are compared with the literal of the row and not just with each other,
    // so a mistake they share shows too.
    QCOMPARE(LiteralRules::channelName(fileName), channel);
    // The shortcut the catalogue takes for runs of one channel's files.
    QVERIFY(ChatLogDirectory::hasChannelName(fileName, channel));
    // Near misses that must be refused: for Alpha these are "Alpha_", "Alph", "ALPHAx" and the
    // whole file name with an x after it. The qMin keeps chopped() within its range for the empty
    // channel of "tail only".
    for (const QString &other : {channel + u'_', channel.chopped(qMin(channel.size(), 1)),
                                 channel.toUpper() + u'x', fileName + u'x'}) {
        // An empty channel chopped by nothing is the channel itself, which rightly matches, so it
        // is passed over.
        if (other != channel)
            QVERIFY2(!ChatLogDirectory::hasChannelName(fileName, other), qPrintable(other));
    }
}

void tst_ChatLogDirectory::newestLogFile_data()
{
    QTest::addColumn<QStringList>("fileNames");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("newest");

    const QString alpha = QStringLiteral("Alpha");
    QTest::newRow("later date wins") << QStringList{QStringLiteral("Alpha_20240315_184502_1.txt"),
                                                    QStringLiteral("Alpha_20240316_090000_1.txt")}
                                     << alpha << QStringLiteral("Alpha_20240316_090000_1.txt");
    // The same two names as in the row before, the other way round: the stamp decides and not the
    // place in the list.
    QTest::newRow("later date listed first")
            << QStringList{QStringLiteral("Alpha_20240316_090000_1.txt"),
                           QStringLiteral("Alpha_20240315_184502_1.txt")}
            << alpha << QStringLiteral("Alpha_20240316_090000_1.txt");
    QTest::newRow("later time wins") << QStringList{QStringLiteral("Alpha_20240315_184502_1.txt"),
                                                    QStringLiteral("Alpha_20240315_184503_1.txt")}
                                     << alpha << QStringLiteral("Alpha_20240315_184503_1.txt");
    // The number after the stamp takes no part in the comparison: 123 is the larger one and still
    // loses. Listed order puts "_12.txt" before "_123.txt", because a dot sorts before the 3.
    QTest::newRow("equal stamps: first listed")
            << QStringList{QStringLiteral("Alpha_20240315_184502_12.txt"),
                           QStringLiteral("Alpha_20240315_184502_123.txt")}
            << alpha << QStringLiteral("Alpha_20240315_184502_12.txt");
    // As bare digits 20241399 is greater than 20240101. There is no month 13, however, so the
    // stamp is invalid and ranks below any valid one.
    QTest::newRow("invalid month never beats valid")
            << QStringList{QStringLiteral("Alpha_20240101_000000_1.txt"),
                           QStringLiteral("Alpha_20241399_120000_1.txt")}
            << alpha << QStringLiteral("Alpha_20240101_000000_1.txt");
    QTest::newRow("invalid listed first")
            << QStringList{QStringLiteral("Alpha_20241399_120000_1.txt"),
                           QStringLiteral("Alpha_20240101_000000_1.txt")}
            << alpha << QStringLiteral("Alpha_20240101_000000_1.txt");
    // With no valid stamp to go by, the listing order alone decides, and here the last one wins,
    // the reverse of the rule for equal valid stamps.
    QTest::newRow("all invalid: last listed")
            << QStringList{QStringLiteral("Alpha_20241301_000000_1.txt"),
                           QStringLiteral("Alpha_20241401_000000_1.txt")}
            << alpha << QStringLiteral("Alpha_20241401_000000_1.txt");
    // Each of the two invalid stamps would be the newest if its digits were compared, or if 30
    // February were carried over into March.
    QTest::newRow("30 February and hour 24 are invalid")
            << QStringList{QStringLiteral("Alpha_20240101_000000_1.txt"),
                           QStringLiteral("Alpha_20240230_000000_1.txt"),
                           QStringLiteral("Alpha_20240102_240000_1.txt")}
            << alpha << QStringLiteral("Alpha_20240101_000000_1.txt");
    // "Alpha_" also begins the names of the channel Alpha_Beta, whose file is newer here. A test
    // of the prefix alone would pick it.
    QTest::newRow("longer channel is another channel")
            << QStringList{QStringLiteral("Alpha_20240315_184502_1.txt"),
                           QStringLiteral("Alpha_Beta_20250101_000000_1.txt")}
            << alpha << QStringLiteral("Alpha_20240315_184502_1.txt");
    QTest::newRow("only a longer channel")
            << QStringList{QStringLiteral("Alpha_Beta_20250101_000000_1.txt")} << alpha
            << QString();
    QTest::newRow("case differs") << QStringList{QStringLiteral("alpha_20250101_000000_1.txt"),
                                                 QStringLiteral("Alpha_20240315_184502_1.txt")}
                                  << alpha << QStringLiteral("Alpha_20240315_184502_1.txt");
    QTest::newRow("upper-case extension is no log")
            << QStringList{QStringLiteral("Alpha_20250101_000000_1.TXT")} << alpha << QString();
    // If the dot stood for any character, as in a pattern, the newer [AxB] file would match and
    // win.
    QTest::newRow("brackets, dots and plus literally")
            << QStringList{QStringLiteral("Corp [A.B]+_20240315_184502_1.txt"),
                           QStringLiteral("Corp [AxB]+_20250315_184502_1.txt")}
            << QStringLiteral("Corp [A.B]+") << QStringLiteral("Corp [A.B]+_20240315_184502_1.txt");
    // Taken as a pattern, a\d would match "a1", whose file is a year newer.
    QTest::newRow("backslash literally")
            << QStringList{QStringLiteral("a\\d_20240315_184502_1.txt"),
                           QStringLiteral("a1_20250315_184502_1.txt")}
            << QStringLiteral("a\\d") << QStringLiteral("a\\d_20240315_184502_1.txt");
    // An empty channel name is a channel like the others and does not stand for all of them: the
    // newer Alpha file is left alone.
    QTest::newRow("empty channel") << QStringList{QStringLiteral("_20240315_184502_1.txt"),
                                                  QStringLiteral("Alpha_20250315_184502_1.txt")}
                                   << QString() << QStringLiteral("_20240315_184502_1.txt");
    QTest::newRow("no files") << QStringList() << alpha << QString();
}

void tst_ChatLogDirectory::newestLogFile()
{
    QFETCH(QStringList, fileNames);
    QFETCH(QString, channel);
    QFETCH(QString, newest);

    QCOMPARE(ChatLogDirectory::newestLogFile(fileNames, channel), newest);
    QCOMPARE(LiteralRules::newestLogFile(fileNames, channel), newest);
    // The names may come in any order; ties still go by the listing's.
    QStringList reversed = fileNames;
    // Every row runs a second time with its names reversed and must give the same file, the rows
    // for ties and for invalid stamps included.
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(ChatLogDirectory::newestLogFile(reversed, channel), newest);
}

// The names' times are the client's, in UTC: a log started in the hour that the local clock
// skips in spring is as new as its name says.
void tst_ChatLogDirectory::newestLogFileWhereClocksSkipAnHour()
{
    const QByteArray previous = qgetenv("TZ");
    // Whether the variable was set is kept apart from its value, so that one set to an empty value
    // is not confused with one that was not there.
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    // QSKIP and a failing QCOMPARE return from the function, and the guard puts the zone back on
    // those ways out too. Otherwise the tests that run later would see Berlin's time.
    const auto restore = qScopeGuard([&] {
        if (wasSet)
            qputenv("TZ", previous);
        else
            qunsetenv("TZ");
    });
    // Berlin's clocks go from 02:00 to 03:00 on 29 March 2026.
    qputenv("TZ", "Europe/Berlin");
    // In July Berlin is two hours ahead of UTC, 7200 seconds. Any other offset shows that the
    // system did not take the zone from TZ, and the test would prove nothing.
    if (QDateTime(QDate(2026, 7, 1), QTime(12, 0)).offsetFromUtc() != 2 * 3600)
        QSKIP("the local time zone cannot be set to Europe/Berlin here");

    // 02:30 does not exist on Berlin's clocks that day, so read as local time it would be invalid
    // or shifted. In UTC it is simply 31 minutes after 01:59.
    const QStringList names = {QStringLiteral("Alpha_20260329_015900_1.txt"),
                               QStringLiteral("Alpha_20260329_023000_1.txt")};
    QCOMPARE(ChatLogDirectory::newestLogFile(names, QStringLiteral("Alpha")), names.at(1));
}

void tst_ChatLogDirectory::logName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("oldNamesToo");
    // The parts are written as channel|start|character, and "none" stands for a name that is not
    // accepted at all.
    QTest::addColumn<QString>("parts");

    const auto row
            = [](const char *name, const char *fileName, bool oldNamesToo, const char *parts) {
                  QTest::newRow(name)
                          << QString::fromUtf8(fileName) << oldNamesToo << QString::fromUtf8(parts);
              };
    row("a character's", "Intel_20240315_184502_90000001.txt", false,
        "Intel|2024-03-15 18:45:02|90000001");
    // An invalid stamp does not make the name unreadable: channel and character are still given,
    // and only the start between the bars is empty.
    row("an invalid stamp", "Intel_20241399_184502_1.txt", false, "Intel||1");
    row("an old name", "Local_20170711_201657.txt", false, "none");
    // The name of the row before, now with old names allowed. It has no number, so the part for
    // the character stays empty.
    row("an old name, taken", "Local_20170711_201657.txt", true, "Local|2017-07-11 20:16:57|");
    row("an old name with letters", "Local_2017071a_201657.txt", true, "none");
    row("an old name without its time", "Local_20170711.txt", true, "none");
    // The underscore promises a number that does not follow, so the name fits neither the old form
    // nor the one with a character.
    row("an empty number", "Local_20170711_190000_.txt", true, "none");
    row("no log", "readme.txt", true, "none");
}

void tst_ChatLogDirectory::logName()
{
    QFETCH(QString, fileName);
    QFETCH(bool, oldNamesToo);
    QFETCH(QString, parts);

    const std::optional<ChatLogDirectory::LogName> name
            = ChatLogDirectory::logName(fileName,
                                        oldNamesToo ? ChatLogDirectory::Names::OldNamesToo
                                                    : ChatLogDirectory::Names::WithCharacter);
    QString read = QStringLiteral("none");
    if (name) {
        // Joining the parts lets one comparison cover them all and show them together on a
        // failure. toUTC() makes the text independent of the machine's zone, and an invalid time
        // turns into an empty string.
        read = name->channel.toString() + u'|'
                + name->started().toUTC().toString(u"yyyy-MM-dd HH:mm:ss") + u'|'
                + name->character.toString();
    }
    QCOMPARE(read, parts);
}

// Each character of a channel has a file of its own: the newest of each is followed while it is
// of the game's day, the channel's newest when none is.
void tst_ChatLogDirectory::followedLogFiles_data()
{
    QTest::addColumn<QStringList>("fileNames");
    QTest::addColumn<QStringList>("followed");

    // The rows are measured against a downtime at 11:00 UTC on 15 March. The last part of a name
    // is the character: 1111 has three files, 2222 has two.
    const QString morning = QStringLiteral("Intel_20240315_090000_1111.txt");
    const QString kara = QStringLiteral("Intel_20240315_184502_1111.txt");
    const QString karaLater = QStringLiteral("Intel_20240315_193000_1111.txt");
    const QString ivo = QStringLiteral("Intel_20240315_190000_2222.txt");
    const QString ivoYesterday = QStringLiteral("Intel_20240314_190000_2222.txt");
    QTest::newRow("one character") << QStringList{kara} << QStringList{kara};
    // The result is ordered by stamp, oldest first: 18:45 comes before 19:00 although the list has
    // them the other way round.
    QTest::newRow("two characters, in the order they joined")
            << QStringList{ivo, kara} << QStringList{kara, ivo};
    // The file of 19:30 takes the place of the one of 18:45, as both are 1111's. The order follows
    // the files that are kept, so 2222's of 19:00 now comes first.
    QTest::newRow("a relog replaces only its own file")
            << QStringList{kara, ivo, karaLater} << QStringList{ivo, karaLater};
    // 09:00 lies before the downtime, so 1111 is dropped altogether while 2222 still has a file of
    // the day.
    QTest::newRow("a session before the downtime has ended")
            << QStringList{morning, ivo} << QStringList{ivo};
    // Both files are older than the downtime. The fallback is then a single file for the whole
    // channel, not one for each character.
    QTest::newRow("none of the day: the newest")
            << QStringList{morning, ivoYesterday} << QStringList{morning};
    // Intel2 merely starts with the same letters, and its later file must not be followed.
    QTest::newRow("another channel's")
            << QStringList{kara, QStringLiteral("Intel2_20240315_193000_3333.txt")}
            << QStringList{kara};
    QTest::newRow("none") << QStringList{QStringLiteral("readme.txt")} << QStringList();
}

void tst_ChatLogDirectory::followedLogFiles()
{
    QFETCH(QStringList, fileNames);
    QFETCH(QStringList, followed);

    const QDateTime downtime(QDate(2024, 3, 15), QTime(11, 0), QTimeZone::utc());
    QCOMPARE(ChatLogDirectory::followedLogFiles(fileNames, QStringLiteral("Intel"), downtime),
             followed);
    // This turns the local copy round, not the row's data. The order of the names handed in must
    // not change what is followed or in which order.
    std::reverse(fileNames.begin(), fileNames.end());
    QCOMPARE(ChatLogDirectory::followedLogFiles(fileNames, QStringLiteral("Intel"), downtime),
             followed);
}

void tst_ChatLogDirectory::lastDowntime_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("expected");
    const QTimeZone utc = QTimeZone::utc();
    // The downtime is at 11:00 UTC every day, and the result is the latest one that is not after
    // the given moment.
    const QDateTime downtime(QDate(2024, 3, 15), QTime(11, 0), utc);
    // One second too early still belongs to the day before, which gives 14 March, 11:00.
    QTest::newRow("just before") << QDateTime(QDate(2024, 3, 15), QTime(10, 59, 59), utc)
                                 << downtime.addDays(-1);
    // The moment itself already counts as the new day.
    QTest::newRow("at it") << downtime << downtime;
    QTest::newRow("in the evening") << QDateTime(QDate(2024, 3, 15), QTime(20, 0), utc) << downtime;
    // 14:30 at two hours ahead is 12:30 UTC. An answer of 11:00 in the zone of the argument would
    // be 09:00 UTC and fail, since QDateTime compares moments.
    QTest::newRow("in another zone")
            << QDateTime(QDate(2024, 3, 15), QTime(14, 30), QTimeZone(2 * 3600)) << downtime;
}

void tst_ChatLogDirectory::lastDowntime()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, expected);
    QCOMPARE(GameTime::lastDowntime(now), expected);
}

// The names here have the stamp after "Local_".
void tst_ChatLogDirectory::nameStamp_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QDateTime>("stamp");

    const QDateTime stamp(QDate(2024, 3, 15), QTime(18, 45, 2), QTimeZone::utc());
    QTest::newRow("a log's name") << QStringLiteral("Local_20240315_184502_1.txt") << stamp;
    // The stamp may end the string; neither a number nor an extension has to follow.
    QTest::newRow("nothing after it") << QStringLiteral("Local_20240315_184502") << stamp;
    // Read as numbers, these would still give a real date and time.
    QTest::newRow("a slash in the year")
            << QStringLiteral("Local_202/0315_184502_1.txt") << QDateTime();
    // The slash is the character just before 0, so taking '0' from it gives -1. Unchecked, "4/"
    // would be 40 - 1 = 39 minutes and the time 18:39:02; in the row above, "202/" would give the
    // year 2019.
    QTest::newRow("a slash in the time")
            << QStringLiteral("Local_20240315_184/02_1.txt") << QDateTime();
    QTest::newRow("no underscore between")
            << QStringLiteral("Local_20240315-184502_1.txt") << QDateTime();
    // The time has five digits, so the string ends before the stamp does, and reading must not go
    // past the end.
    QTest::newRow("too short") << QStringLiteral("Local_20240315_18450") << QDateTime();
    // 2024 is a leap year, but its February still ends on the 29th.
    QTest::newRow("no real day") << QStringLiteral("Local_20240230_184502") << QDateTime();
    QTest::newRow("no real time") << QStringLiteral("Local_20240315_246000") << QDateTime();
}

void tst_ChatLogDirectory::nameStamp()
{
    QFETCH(QString, fileName);
    QFETCH(QDateTime, stamp);
    // 6 is the length of "Local_" and so the index of the stamp's first digit.
    QCOMPARE(ChatLogDirectory::nameStamp(fileName, 6), stamp);
}

void tst_ChatLogDirectory::newestLogFileOfEveryListedChannel()
{
    // A file belongs to the channel that its name gives, and to no other.
    const QStringList fileNames = {
            QStringLiteral("Alpha_20240315_184502_1.txt"),
            QStringLiteral("Alpha_Beta_20240315_184502_1.txt"),
            QStringLiteral("Alpha_20240315_184502_1.txt_20240316_090000_2.txt"),
            QStringLiteral("_20240315_184502_1.txt"),
            QStringLiteral("Corp [A.B]+_20240315_184502_1.txt"),
            QStringLiteral("R\u00e9gion_20240315_184502_1.txt"),
            QStringLiteral("readme.txt"),
    };
    // Every name is paired with every other and with itself, each time in a list of one file, so
    // that only the match of the channel can decide.
    for (const QString &fileName : fileNames) {
        const QString channel = ChatLogDirectory::channelName(fileName);
        for (const QString &other : fileNames) {
            const QString otherChannel = ChatLogDirectory::channelName(other);
            // channelName() hands a name without a tail back unchanged, so a difference means that
            // there is a tail.
            const bool hasTail = otherChannel != other;
            const QString found = ChatLogDirectory::newestLogFile({other}, channel);
            // readme.txt is its own channel by that rule and yet no log, so it is not found even
            // under its own name. The first file's whole name is the channel of the third file,
            // and asking for it must find only the third.
            QCOMPARE(found, hasTail && otherChannel == channel ? other : QString());
            QCOMPARE(LiteralRules::newestLogFile({other}, channel), found);
        }
    }
}

// The listing in the order that the directory's rules take it in.
static QStringList sortedListing(const QString &directory)
{
    // The directory's order is unspecified until sortAsListed() has put the names in order in
    // place.
    QStringList names = ChatLogDirectory::listUnsorted(directory);
    ChatLogDirectory::sortAsListed(names);
    return names;
}

void tst_ChatLogDirectory::listing()
{
    TestSandbox sandbox;
    QVERIFY(sandbox.makeChatLogDirectory());
    const QString directory = sandbox.chatLogPath();
    for (const char *name : {"b.txt", "A.txt", "Alpha_20240315_184502_1.txt",
                             "Alpha Beta_20240315_184502_1.txt", ".hidden_20240315_184502_1.txt"})
        QVERIFY(sandbox.writeChatLog(QString::fromLatin1(name), "x"));
    // A directory inside the log directory, to show that only files are listed.
    QVERIFY(QDir(directory).mkdir(QStringLiteral("subdirectory")));

    // Case is ignored and a blank sorts before an underscore; hidden files and directories are
    // left out.
    QCOMPARE(sortedListing(directory),
             QStringList({QStringLiteral("A.txt"),
                          QStringLiteral("Alpha Beta_20240315_184502_1.txt"),
                          QStringLiteral("Alpha_20240315_184502_1.txt"), QStringLiteral("b.txt")}));

    // The order of QDir's own sorted listing, also where punctuation, digits and non-ASCII
    // letters meet.
    for (const QString &name :
         {QStringLiteral("A_b_1.txt"), QStringLiteral("AB_1.txt"), QStringLiteral("ab c_1.txt"),
          QStringLiteral("_x_1.txt"), QStringLiteral("\u00c4rger_1.txt"),
          QStringLiteral("Zeta_1.txt"), QStringLiteral("\u00dfpace_1.txt"),
          QStringLiteral("9lives_1.txt"), QStringLiteral("[fleet]_1.txt"),
          QStringLiteral("~tilde.txt"), QStringLiteral("\u03a3igma_1.txt"),
          QStringLiteral("\u03c3igma_2.txt")})
        QVERIFY(sandbox.writeChatLog(name, "x"));
    // Without a sort flag QDir sorts by name and ignores case, and without QDir::Hidden it leaves
    // hidden files out. The two sigmas are one letter in different case, so the numbers after them
    // settle their order.
    QCOMPARE(sortedListing(directory), QDir(directory).entryList(QDir::Files));
}

void tst_ChatLogDirectory::missingDirectoryListsEmpty()
{
    TestSandbox sandbox;
    // A new sandbox has no log directory until makeChatLogDirectory() is called; were there one,
    // the next check would not be about a missing directory.
    QVERIFY(!QDir(sandbox.chatLogPath()).exists());
    QVERIFY(ChatLogDirectory::listUnsorted(sandbox.chatLogPath()).isEmpty());
}

void tst_ChatLogDirectory::pathFollowsDocumentsFolder()
{
    if (const QString why = DocumentsFolder::whyNotMovable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    TestSandbox sandbox;
    // The directory has not been made at this point: path() tells where it belongs, whether it
    // exists or not.
    QCOMPARE(ChatLogDirectory::path(), sandbox.chatLogPath());

    // A Documents folder redirected (to a synced folder, another drive) is followed.
    const QString redirected = sandbox.homePath() + QStringLiteral("/Synced Documents");
    QVERIFY(sandbox.redirectDocuments(redirected));
    // This is the second call in one process, so an answer remembered from the first one would
    // fail here.
    QCOMPARE(ChatLogDirectory::path(), redirected + QStringLiteral("/EVE/logs/Chatlogs"));
}

// The search of the game's prefixes itself has tests of its own (tst_gameprefixes).
void tst_ChatLogDirectory::locate_data()
{
    // The first two columns say which of the two log directories exist, the third whether the one
    // in the prefix is to be chosen.
    QTest::addColumn<bool>("documents");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<bool>("inPrefix");
    // With neither there, the answer is still the path below Documents, not an empty one.
    QTest::newRow("neither") << false << false << false;
    QTest::newRow("a prefix") << false << true << true;
    QTest::newRow("the Documents folder first") << true << true << false;
}

void tst_ChatLogDirectory::locate()
{
    QFETCH(bool, documents);
    QFETCH(bool, prefix);
    QFETCH(bool, inPrefix);
    if (const QString why = DocumentsFolder::whyNotMovable(); !why.isEmpty())
        QSKIP(qPrintable(why));
#ifdef Q_OS_WIN
    // Only the row that expects the prefix is skipped on Windows. The one with both directories
    // still runs there, as Documents wins in any case.
    if (inPrefix)
        QSKIP("the game runs in a compatibility layer's prefix only elsewhere than on Windows");
#endif

    TestSandbox sandbox;
    const QString prefixLogs = sandbox.homePath()
            + QStringLiteral("/.wine/drive_c/users/pilot/Documents/EVE/logs/Chatlogs");
    if (prefix) {
        QVERIFY(QDir().mkpath(prefixLogs));
        // Opening for writing creates an empty log, and the temporary QFile closes it again at the
        // end of the statement.
        QVERIFY(QFile(prefixLogs + QStringLiteral("/Local_20240101_000000_1.txt"))
                        .open(QIODevice::WriteOnly));
    }
    if (documents)
        QVERIFY(sandbox.makeChatLogDirectory());
    const ChatLogDirectory::Location location = ChatLogDirectory::locate();
    // Both rows without a hit in the prefix expect the same path, whether the directory behind it
    // was made or not.
    QCOMPARE(location.path, inPrefix ? prefixLogs : sandbox.chatLogPath());
    QCOMPARE(location.inPrefix, inPrefix);
}

// A player's own prefix, named before the tests start, is never looked at.
void tst_ChatLogDirectory::winePrefixOfTheUserIsNotRead()
{
    // Declared first and so destroyed last: the directory outlives the sandbox and the guard
    // below.
    QTemporaryDir users;
    QVERIFY(users.isValid());
    // The tree is a complete one with a log in it, like the one that locate() finds in the test
    // above, so that being passed over is not for want of something to find.
    const QString logs
            = users.filePath(QStringLiteral("drive_c/users/pilot/Documents/EVE/logs/Chatlogs"));
    QVERIFY(QDir().mkpath(logs));
    QVERIFY(QFile(logs + QStringLiteral("/Local_20240101_000000_1.txt"))
                    .open(QIODevice::WriteOnly));
    // This must come before the sandbox is built, since it is the sandbox that has to take the
    // variable away.
    qputenv("WINEPREFIX", QFile::encodeName(users.path()));
    const auto unset = qScopeGuard([] { qunsetenv("WINEPREFIX"); });
    {
        // The inner block ends the sandbox's life before the last check, which is about what its
        // destructor puts back.
        TestSandbox sandbox;
        QVERIFY(!qEnvironmentVariableIsSet("WINEPREFIX"));
        const ChatLogDirectory::Location location = ChatLogDirectory::locate();
        QVERIFY2(!location.path.startsWith(users.path()), qPrintable(location.path));
        QVERIFY(!location.inPrefix);
    }
    QCOMPARE(qgetenv("WINEPREFIX"), QFile::encodeName(users.path()));
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_ChatLogDirectory)
#include "tst_chatlogdirectory.moc"
