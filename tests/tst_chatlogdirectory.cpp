// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogdirectory.h"
#include "literalrules.h"
#include "testsandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/time.h>
#endif

#include <algorithm>

// Checks the rules that lead from a chat-log directory to its channels: which channel a file name
// gives, which file of a channel is newest, how names are ordered, and where the directory is
// found. The name rules run on plain strings without touching the disk, and LiteralRules must give
// the same answers, so a change to one of the two shows up. The listing and location tests build
// their own TestSandbox. It has to exist before path() or locate() is called, since these take no
// argument and find the folders through the surroundings that the sandbox sets.
class tst_ChatLogDirectory : public QObject
{
    Q_OBJECT

private slots:
    void channelName_data();
    void channelName();
    void newestLogFile_data();
    void newestLogFile();
    void newestLogFileOfEveryListedChannel();
    void listing();
    void missingDirectoryListsEmpty();
    void pathFollowsDocumentsFolder();
    void locateFindsGamePrefix_data();
    void locateFindsGamePrefix();
};

void tst_ChatLogDirectory::channelName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("channel");

    // Keeps each row to a name, an input and the expected channel. A name without a valid tail is
    // expected back whole, so several rows give the same text twice.
    const auto row = [](const char *name, const QString &fileName, const QString &channel) {
        QTest::newRow(name) << fileName << channel;
    };
    // The full tail is an underscore, eight digits, an underscore, six digits, an underscore, a
    // number and ".txt". The rows after this one change one part at a time.
    row("plain", QStringLiteral("Alpha_20240315_184502_1234567.txt"), QStringLiteral("Alpha"));
    // The cut is made where the tail starts, not at the first underscore.
    row("underscore in channel", QStringLiteral("Alpha_Beta_20240315_184502_1.txt"),
        QStringLiteral("Alpha_Beta"));
    row("no tail", QStringLiteral("readme.txt"), QStringLiteral("readme.txt"));
    row("upper-case extension", QStringLiteral("Alpha_20240315_184502_1.TXT"),
        QStringLiteral("Alpha_20240315_184502_1.TXT"));
    row("mixed-case extension", QStringLiteral("Alpha_20240315_184502_1.Txt"),
        QStringLiteral("Alpha_20240315_184502_1.Txt"));
    row("no number", QStringLiteral("Alpha_20240315_184502.txt"),
        QStringLiteral("Alpha_20240315_184502.txt"));
    // The date has seven digits instead of eight, so nothing is cut off.
    row("short date", QStringLiteral("Alpha_2024031_184502_1.txt"),
        QStringLiteral("Alpha_2024031_184502_1.txt"));
    // An empty channel is a valid result, and differs from the whole name that a file without a
    // tail gives.
    row("tail only", QStringLiteral("_20240315_184502_1.txt"), QString());
    // The date is 20240315 in full-width digits. Unicode counts these as digits too, so a test
    // such as QChar::isDigit() would accept them, while the rule takes ASCII digits alone.
    row("full-width digits",
        QStringLiteral("Alpha_\uFF12\uFF10\uFF12\uFF14\uFF10\uFF13\uFF11\uFF15_184502_1.txt"),
        QStringLiteral("Alpha_\uFF12\uFF10\uFF12\uFF14\uFF10\uFF13\uFF11\uFF15_184502_1.txt"));
    row("blanks and punctuation", QStringLiteral("Corp [ABC] + Friends. v2_20240315_184502_9.txt"),
        QStringLiteral("Corp [ABC] + Friends. v2"));
    row("backslash", QStringLiteral("a\\b_20240315_184502_1.txt"), QStringLiteral("a\\b"));
    row("non-ASCII", QStringLiteral("R\u00e9gion \u6e2c\u8a66_20240315_184502_1.txt"),
        QStringLiteral("R\u00e9gion \u6e2c\u8a66"));
    // Two tails follow each other and the last one is cut, once. What remains looks like a log
    // file's name but is the channel.
    row("tail-like channel", QStringLiteral("x_20240315_184502_1.txt_20240316_090000_2.txt"),
        QStringLiteral("x_20240315_184502_1.txt"));
    // The tail has to end the name, so a suffix after it makes the file an ordinary one.
    row("text after tail", QStringLiteral("Alpha_20240315_184502_1.txt.bak"),
        QStringLiteral("Alpha_20240315_184502_1.txt.bak"));
}

void tst_ChatLogDirectory::channelName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, channel);
    QCOMPARE(ChatLogDirectory::channelName(fileName), channel);
    QCOMPARE(LiteralRules::channelName(fileName), channel);
    // The shortcut the catalogue takes for runs of one channel's files.
    QVERIFY(ChatLogDirectory::hasChannelName(fileName, channel));
    // Near misses that must be refused. For channel "Alpha" they are "Alpha_", "Alph", "ALPHAx"
    // and the file name with an "x" added. qMin() keeps chopped() within bounds when the channel
    // is empty.
    for (const QString &other : {channel + u'_', channel.chopped(qMin(channel.size(), 1)),
                                 channel.toUpper() + u'x', fileName + u'x'}) {
        // Chopping an empty channel gives the empty channel again, which is the right answer and
        // no near miss, so it is passed over.
        if (other != channel)
            QVERIFY2(!ChatLogDirectory::hasChannelName(fileName, other), qPrintable(other));
    }
}

void tst_ChatLogDirectory::newestLogFile_data()
{
    // An empty "newest" means that none of the files is a log of the channel.
    QTest::addColumn<QStringList>("fileNames");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("newest");

    const QString alpha = QStringLiteral("Alpha");
    QTest::newRow("later date wins") << QStringList{QStringLiteral("Alpha_20240315_184502_1.txt"),
                                                    QStringLiteral("Alpha_20240316_090000_1.txt")}
                                     << alpha << QStringLiteral("Alpha_20240316_090000_1.txt");
    QTest::newRow("later date listed first")
            << QStringList{QStringLiteral("Alpha_20240316_090000_1.txt"),
                           QStringLiteral("Alpha_20240315_184502_1.txt")}
            << alpha << QStringLiteral("Alpha_20240316_090000_1.txt");
    QTest::newRow("later time wins") << QStringList{QStringLiteral("Alpha_20240315_184502_1.txt"),
                                                    QStringLiteral("Alpha_20240315_184503_1.txt")}
                                     << alpha << QStringLiteral("Alpha_20240315_184503_1.txt");
    // The number after the time does not break a tie. "_12.txt" is listed before "_123.txt"
    // because a dot sorts before "3", and the first listed wins.
    QTest::newRow("equal stamps: first listed")
            << QStringList{QStringLiteral("Alpha_20240315_184502_12.txt"),
                           QStringLiteral("Alpha_20240315_184502_123.txt")}
            << alpha << QStringLiteral("Alpha_20240315_184502_12.txt");
    // Compared as text, 20241399 is later than 20240101. It has no valid month or day, so it loses
    // to the real date.
    QTest::newRow("invalid month never beats valid")
            << QStringList{QStringLiteral("Alpha_20240101_000000_1.txt"),
                           QStringLiteral("Alpha_20241399_120000_1.txt")}
            << alpha << QStringLiteral("Alpha_20240101_000000_1.txt");
    QTest::newRow("invalid listed first")
            << QStringList{QStringLiteral("Alpha_20241399_120000_1.txt"),
                           QStringLiteral("Alpha_20240101_000000_1.txt")}
            << alpha << QStringLiteral("Alpha_20240101_000000_1.txt");
    // Without a valid stamp among them, the last name in listing order is taken, here month 14
    // over month 13. This is the reverse of a tie between valid stamps, where the first is taken.
    QTest::newRow("all invalid: last listed")
            << QStringList{QStringLiteral("Alpha_20241301_000000_1.txt"),
                           QStringLiteral("Alpha_20241401_000000_1.txt")}
            << alpha << QStringLiteral("Alpha_20241401_000000_1.txt");
    // Both bad stamps are later as text than the valid one. 2024 is a leap year, but February
    // still ends on the 29th, and hours run from 0 to 23.
    QTest::newRow("30 February and hour 24 are invalid")
            << QStringList{QStringLiteral("Alpha_20240101_000000_1.txt"),
                           QStringLiteral("Alpha_20240230_000000_1.txt"),
                           QStringLiteral("Alpha_20240102_240000_1.txt")}
            << alpha << QStringLiteral("Alpha_20240101_000000_1.txt");
    // "Alpha_Beta_2025..." also begins with "Alpha_", so a mere comparison of prefixes would pick
    // this later file.
    QTest::newRow("longer channel is another channel")
            << QStringList{QStringLiteral("Alpha_20240315_184502_1.txt"),
                           QStringLiteral("Alpha_Beta_20250101_000000_1.txt")}
            << alpha << QStringLiteral("Alpha_20240315_184502_1.txt");
    QTest::newRow("only a longer channel")
            << QStringList{QStringLiteral("Alpha_Beta_20250101_000000_1.txt")} << alpha
            << QString();
    // Matching a channel heeds case, although sorting the listing does not. Otherwise the file of
    // 2025 would win.
    QTest::newRow("case differs") << QStringList{QStringLiteral("alpha_20250101_000000_1.txt"),
                                                 QStringLiteral("Alpha_20240315_184502_1.txt")}
                                  << alpha << QStringLiteral("Alpha_20240315_184502_1.txt");
    QTest::newRow("upper-case extension is no log")
            << QStringList{QStringLiteral("Alpha_20250101_000000_1.TXT")} << alpha << QString();
    // If the dot stood for any character, as in a pattern, "Corp [AxB]+" would match too and win
    // with its later date.
    QTest::newRow("brackets, dots and plus literally")
            << QStringList{QStringLiteral("Corp [A.B]+_20240315_184502_1.txt"),
                           QStringLiteral("Corp [AxB]+_20250315_184502_1.txt")}
            << QStringLiteral("Corp [A.B]+") << QStringLiteral("Corp [A.B]+_20240315_184502_1.txt");
    // Read as a regular expression, the channel would mean "a" and a digit, and would match the
    // later "a1" file.
    QTest::newRow("backslash literally")
            << QStringList{QStringLiteral("a\\d_20240315_184502_1.txt"),
                           QStringLiteral("a1_20250315_184502_1.txt")}
            << QStringLiteral("a\\d") << QStringLiteral("a\\d_20240315_184502_1.txt");
    // An empty channel does not mean any channel: the later Alpha file must not be chosen.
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
    std::reverse(reversed.begin(), reversed.end());
    // Reversing the input must not change the result. For the two files with equal stamps, the
    // winner is therefore found by comparing names, not by which came first in the list.
    QCOMPARE(ChatLogDirectory::newestLogFile(reversed, channel), newest);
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
    for (const QString &fileName : fileNames) {
        const QString channel = ChatLogDirectory::channelName(fileName);
        // Pairs every channel with every file, one file per call, so the result is either that
        // file or nothing.
        for (const QString &other : fileNames) {
            const QString otherChannel = ChatLogDirectory::channelName(other);
            // channelName() returns its argument when there is no tail, so a different result
            // means that a tail was cut off.
            const bool hasTail = otherChannel != other;
            const QString found = ChatLogDirectory::newestLogFile({other}, channel);
            // The tail matters for "readme.txt": its channel is its own name and so matches, yet
            // it is no log file and must not be found.
            QCOMPARE(found, hasTail && otherChannel == channel ? other : QString());
            QCOMPARE(LiteralRules::newestLogFile({other}, channel), found);
        }
    }
}

// The listing in the order that the directory's rules take it in.
static QStringList sortedListing(const QString &directory)
{
    // listUnsorted() promises no order, so the names are sorted in place before anything is
    // compared.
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
    // A plain directory among the files, which the listing must leave out.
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
    // QDir sorts by name and ignores case by default. The two sigma names differ in case and in
    // their last number, so this also checks that case is ignored beyond ASCII, where the number
    // then decides.
    QCOMPARE(sortedListing(directory), QDir(directory).entryList(QDir::Files));
}

void tst_ChatLogDirectory::missingDirectoryListsEmpty()
{
    TestSandbox sandbox;
    // A new sandbox has no chat-log directory until makeChatLogDirectory() is called. Checking
    // this first makes sure that the next line really tests a missing directory.
    QVERIFY(!QDir(sandbox.chatLogPath()).exists());
    QVERIFY(ChatLogDirectory::listUnsorted(sandbox.chatLogPath()).isEmpty());
}

void tst_ChatLogDirectory::pathFollowsDocumentsFolder()
{
    TestSandbox sandbox;
    // The directory does not have to exist: path() gives the place where it is expected.
    QCOMPARE(ChatLogDirectory::path(), sandbox.chatLogPath());
#ifndef Q_OS_WIN
    QCOMPARE(ChatLogDirectory::path(),
             QDir::homePath() + QStringLiteral("/Documents/EVE/logs/Chatlogs"));
#endif

    // A Documents folder redirected (to a synced folder, another drive) is followed.
    const QString redirected = sandbox.homePath() + QStringLiteral("/Synced Documents");
    QVERIFY(sandbox.redirectDocuments(redirected));
    // path() has been called before the redirection, so it must look up the Documents folder
    // afresh and not keep its first answer.
    QCOMPARE(ChatLogDirectory::path(), redirected + QStringLiteral("/EVE/logs/Chatlogs"));
}

void tst_ChatLogDirectory::locateFindsGamePrefix_data()
{
    // Chat-log folders under the home, each written a minute before the next; the folder found,
    // or an empty one for the Documents folder. "~" stands for the home in the Steam library
    // list and WINEPREFIX.
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QByteArray>("libraries");
    QTest::addColumn<QString>("winePrefix");
    QTest::addColumn<QString>("expected");

    const QString chatLogs = QStringLiteral("/EVE/logs/Chatlogs");
    // These paths are relative to the home, because the sandbox's home is not known until the test
    // function runs.
    const QString proton = QStringLiteral(".local/share/Steam/steamapps/compatdata/8500/pfx/"
                                          "drive_c/users/steamuser/Documents")
            + chatLogs;
    const QString extraLibrary
            = QStringLiteral("Games on "
                             "SSD/steamapps/compatdata/8500/pfx/drive_c/users/steamuser/Documents")
            + chatLogs;
    const QString wine = QStringLiteral(".wine/drive_c/users/pilot/Documents") + chatLogs;
    const QString oldWine = QStringLiteral(".wine/drive_c/users/pilot/My Documents") + chatLogs;
    const QString ownPrefix
            = QStringLiteral("prefixes/eve/drive_c/users/pilot/Documents") + chatLogs;
    const QString documents = QStringLiteral("Documents") + chatLogs;
    // Holds "~" where the real file has an absolute path. The test function puts the sandbox's
    // home in its place before writing the file.
    const QByteArray libraries
            = "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"~/Games on SSD\"\n"
              "\t\t\"apps\"\n\t\t{\n\t\t}\n\t}\n}\n";

    // An empty expected value stands for ChatLogDirectory::path(), with inPrefix false.
    QTest::newRow("none") << QStringList() << QByteArray() << QString() << QString();
    // No library list is written for this row, so the default library has to be searched without
    // one.
    QTest::newRow("Proton, default library")
            << QStringList{proton} << QByteArray() << QString() << proton;
    // This folder lies outside the default library and is reached through the list's "path" entry.
    // The blanks in its name must survive the reading.
    QTest::newRow("Proton, another library")
            << QStringList{extraLibrary} << libraries << QString() << extraLibrary;
    QTest::newRow("Steam through Flatpak")
            << QStringList{QStringLiteral(".var/app/com.valvesoftware.Steam/") + proton}
            << QByteArray() << QString()
            << QStringLiteral(".var/app/com.valvesoftware.Steam/") + proton;
    QTest::newRow("Wine, ~/.wine") << QStringList{wine} << QByteArray() << QString() << wine;
    QTest::newRow("Wine, My Documents")
            << QStringList{oldWine} << QByteArray() << QString() << oldWine;
    // ~/.wine is second and so written later, and would win by age. That the other folder is
    // expected shows that WINEPREFIX takes the place of ~/.wine instead of adding to it.
    QTest::newRow("WINEPREFIX, not ~/.wine") << QStringList{ownPrefix, wine} << QByteArray()
                                             << QStringLiteral("~/prefixes/eve") << ownPrefix;
    const QString lutris
            = QStringLiteral("Games/eve-online/drive_c/users/pilot/Documents") + chatLogs;
    QTest::newRow("Lutris") << QStringList{lutris} << QByteArray() << QString() << lutris;
    const QString bottles
            = QStringLiteral(".local/share/bottles/bottles/EVE/drive_c/users/pilot/Documents")
            + chatLogs;
    QTest::newRow("Bottles") << QStringList{bottles} << QByteArray() << QString() << bottles;
    const QString flatpak
            = QStringLiteral(".var/app/com.example.Game/data/wine/drive_c/users/pilot/Documents")
            + chatLogs;
    QTest::newRow("game packaged as a Flatpak")
            << QStringList{flatpak} << QByteArray() << QString() << flatpak;
    // The first folder is dated 120 seconds back and the second 60, so the second is the newer
    // one.
    QTest::newRow("the one written last wins")
            << QStringList{wine, proton} << QByteArray() << QString() << proton;
    // The same two folders with their ages swapped. Both rows together show that the time decides,
    // not the order of the search.
    QTest::newRow("the one written last wins, in any order")
            << QStringList{proton, wine} << QByteArray() << QString() << wine;
    // Here the Documents folder is also the newer one. The next row makes it the older, to show
    // that age does not matter against a prefix.
    QTest::newRow("Documents folder first")
            << QStringList{proton, documents} << QByteArray() << QString() << QString();
    QTest::newRow("Documents folder first, however old")
            << QStringList{documents, proton} << QByteArray() << QString() << QString();
}

void tst_ChatLogDirectory::locateFindsGamePrefix()
{
#ifndef Q_OS_UNIX
    QSKIP("the game runs in a compatibility layer's prefix only elsewhere than on Windows");
#else
    QFETCH(QStringList, folders);
    QFETCH(QByteArray, libraries);
    QFETCH(QString, winePrefix);
    QFETCH(QString, expected);

    TestSandbox sandbox;
    const QString home = sandbox.homePath();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString folder = home + u'/' + folders.at(i);
        QVERIFY(QDir().mkpath(folder));
        // With two folders, the first gets now - 120 and the second now - 60. Setting the times
        // avoids waiting between the folders, and whole minutes keep them apart even where a file
        // system stores coarse times.
        const qint64 when = now - 60 * (folders.size() - i);
        // utimes() takes the access time first and the modification time second; both are set
        // alike.
        const timeval times[2] = {{time_t(when), 0}, {time_t(when), 0}};
        QVERIFY(::utimes(QFile::encodeName(folder).constData(), times) == 0);
    }
    // The rows without a library list must run with no such file at all, not with an empty one.
    if (!libraries.isEmpty()) {
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.local/share/Steam/steamapps")));
        QVERIFY(sandbox.writeHomeFile(
                QStringLiteral(".local/share/Steam/steamapps/libraryfolders.vdf"),
                libraries.replace("~", QFile::encodeName(home))));
    }
    if (!winePrefix.isEmpty())
        qputenv("WINEPREFIX", QFile::encodeName(winePrefix.replace(u'~', home)));
    const ChatLogDirectory::Location location = ChatLogDirectory::locate();
    // Unset before the first comparison, because a failed check returns from the function at once
    // and would leave the variable set for the rows that follow.
    qunsetenv("WINEPREFIX");

    // inPrefix is checked along with the path, since the caller learns from it whether the folder
    // was found in a prefix or is the Documents folder's.
    if (expected.isEmpty()) {
        QCOMPARE(location.path, ChatLogDirectory::path());
        QVERIFY(!location.inPrefix);
    } else {
        QCOMPARE(location.path, home + u'/' + expected);
        QVERIFY(location.inPrefix);
    }
#endif
}

// No window is shown here, so the guiless main with its QCoreApplication is enough and the test
// runs without a display.
QTEST_GUILESS_MAIN(tst_ChatLogDirectory)
#include "tst_chatlogdirectory.moc"
