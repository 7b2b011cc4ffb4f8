// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/gameprefixes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// Checks how GamePrefixes finds the game's chat-log folders below a home and picks the one whose
// log was written last. The searches on disk run in a temporary home, made anew by init(). Test
// paths start with "~", which inHome() replaces with that home's path. The data functions give
// rows to the test of the same name: newestWritten() builds the folders, logs and Steam library
// list of a row, fills a Places by hand and compares the folder found with the one expected. The
// last two tests cover what the rows cannot express: folder times that contradict log times, and
// one folder reached by two paths.
class tst_GamePrefixes : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one, so
    // that no row sees another's folders.
    void init();

    void places();
    void libraryFolders_data();
    void libraryFolders();
    void newestWritten_data();
    void newestWritten();
    void newestLogDecidesNotTheFolder();
    void libraryReachedTwice();

private:
    // Writes a log file at the home's path, last written at when.
    void writeLog(const QString &path, const QDateTime &when) const;
    // The path is taken by value because replace() changes it in place. Each "~" in it is
    // replaced, not just the first, so a test path must not have one elsewhere.
    QString inHome(QString path) const { return path.replace(u'~', home->path()); }

    // Held by pointer so that init() can swap in a new folder; the old one is deleted from disk
    // with its object.
    std::unique_ptr<QTemporaryDir> home;
};

// The tail that is added to a Documents folder to give the folder of the logs.
static const QString chatLogs = QStringLiteral("/EVE/logs/Chatlogs");
static const QString proton = QStringLiteral(
        "~/.local/share/Steam/steamapps/compatdata/8500/pfx/drive_c/users/steamuser/Documents");

void tst_GamePrefixes::init()
{
    // The new folder is made before the assignment destroys the one of the test or row before.
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
}

void tst_GamePrefixes::writeLog(const QString &path, const QDateTime &when) const
{
    // QVERIFY returns from this helper alone: after a failure here the test is marked as failed,
    // but its caller goes on.
    const QString full = inHome(path);
    QVERIFY(QDir().mkpath(QFileInfo(full).path()));
    QFile file(full);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The log holds just a UTF-16 little-endian byte order mark: these tests are about when a log
    // was written, not about chat lines in it.
    QVERIFY(file.write("\xFF\xFE", 2) == 2);
    // Written out first, or the close would write the time anew.
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

void tst_GamePrefixes::places()
{
    // Starts empty, not as a copy of the process's environment, so the variables set on the
    // machine running the test have no effect.
    QProcessEnvironment environment;
    GamePrefixes::Places places = GamePrefixes::Places::of(QStringLiteral("/h"), environment);
    // Without XDG_DATA_HOME the data home is derived from the home given.
    QCOMPARE(places.dataHome, QStringLiteral("/h/.local/share"));
    QCOMPARE(places.winePrefix, QString());
    // With the variables set, both are taken as they are, and the home stays the one passed in.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/data"));
    environment.insert(QStringLiteral("WINEPREFIX"), QStringLiteral("/games/eve"));
    places = GamePrefixes::Places::of(QStringLiteral("/h"), environment);
    QCOMPARE(places.home, QStringLiteral("/h"));
    QCOMPARE(places.dataHome, QStringLiteral("/data"));
    QCOMPARE(places.winePrefix, QStringLiteral("/games/eve"));
}

void tst_GamePrefixes::libraryFolders_data()
{
    // The column types must be the same as those in QFETCH, as Qt Test checks them when the row is
    // fetched.
    QTest::addColumn<QByteArray>("vdf");
    QTest::addColumn<QStringList>("expected");

    // Only the value of "path" in each numbered block counts. The "apps" block inside has a
    // numbered key too, "8500", whose value must not be taken for a library.
    QTest::newRow("blocks with paths") << QByteArray(
            "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/p/.local/share/"
            "Steam\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"8500\"\t\t"
            "\"1234\"\n\t\t}\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/games\"\n\t}\n}\n")
                                       << QStringList{"/home/p/.local/share/Steam", "/mnt/games"};
    // Here the path is the value of the numbered key itself, with no block. The values of the
    // named keys beside it, even the all-digit "1700000000", are not libraries.
    QTest::newRow("the older form")
            << QByteArray("\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n\t"
                          "\"ContentStatsID\"\t\t\"-123\"\n\t\"1\"\t\t\"/mnt/games\"\n\t\"2\"\t\t"
                          "\"/media/ssd/Steam Library\"\n}\n")
            << QStringList{"/mnt/games", "/media/ssd/Steam Library"};
    // A list of one library, its path as Steam writes it.
    const auto one = [](const QByteArray &path) {
        return "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + path + "\"\n\t}\n}\n";
    };
    // Escaped twice, for C++ and for the file: four backslashes here are two in the file and one
    // in the path read.
    QTest::newRow("escaped backslashes")
            << one("Z:\\\\games\\\\SteamLibrary") << QStringList{"Z:\\games\\SteamLibrary"};
    QTest::newRow("escaped quotes")
            << one("/mnt/the \\\"good\\\" disk") << QStringList{"/mnt/the \"good\" disk"};
    // The file has two backslashes before the quote. They make one backslash of the path, so the
    // quote does close the string; taking the second one as the quote's escape would run on past
    // the end of the value.
    QTest::newRow("an escaped backslash before the closing quote")
            << QByteArray("\"LibraryFolders\"\n{\n\t\"1\"\t\t\"/mnt/odd\\\\\"\n}\n")
            << QStringList{"/mnt/odd\\"};
    // The file's bytes C3 A6 are the UTF-8 form of U+00E6, so this fails if the list is read as
    // Latin-1.
    QTest::newRow("non-ASCII") << one("/mnt/spi\xc3\xa6l")
                               << QStringList{QStringLiteral("/mnt/spi\u00e6l")};
    QTest::newRow("a comment") << "// written by Steam\n" + one("/mnt/games")
                               << QStringList{"/mnt/games"};
    QTest::newRow("no libraries") << QByteArray("\"libraryfolders\"\n{\n}\n") << QStringList();
    // The leading zero byte is made by the constructor, because a literal converted to QByteArray
    // would end at it. The quoted "path" has no value after it and must give no entry.
    QTest::newRow("not a library list")
            << QByteArray(1, '\0') + "\xff garbage \"path\"" << QStringList();
}

void tst_GamePrefixes::libraryFolders()
{
    QFETCH(QByteArray, vdf);
    QFETCH(QStringList, expected);
    // The order of the libraries counts too: it is that of the file.
    QCOMPARE(GamePrefixes::libraryFolders(vdf), expected);
}

void tst_GamePrefixes::newestWritten_data()
{
    // Chat-log folders under the home ("~"), each with a log written a minute after the one
    // before; the folder picked, or an empty one for none.
    QTest::addColumn<QStringList>("folders");
    // The text of libraryfolders.vdf; when empty, no such file is written.
    QTest::addColumn<QByteArray>("libraries");
    QTest::addColumn<QString>("winePrefix");
    // True puts the data home at ~/data instead of ~/.local/share.
    QTest::addColumn<bool>("ownDataHome");
    QTest::addColumn<QString>("expected");

    const QString otherLibrary = QStringLiteral(
            "~/Games on SSD/steamapps/compatdata/8500/pfx/drive_c/users/steamuser/Documents");
    const QString wine = QStringLiteral("~/.wine/drive_c/users/pilot/Documents");
    const QString ownPrefix = QStringLiteral("~/prefixes/eve/drive_c/users/pilot/Documents");
    // The "~" in both lists is replaced by the real home when newestWritten() writes the file,
    // since Steam's list holds absolute paths.
    const QByteArray libraries
            = "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"~/Games on SSD\"\n\t}\n}\n";
    const QByteArray oldLibraries = "\"LibraryFolders\"\n{\n\t\"1\"\t\t\"~/Games on SSD\"\n}\n";

    // Adds the chat-log tail to each folder and to the expected one. An empty expected folder
    // stays empty, or "none" would wait for the bare tail.
    const auto row = [](const char *name, const QStringList &folders, const QByteArray &libraries,
                        const QString &winePrefix, bool ownDataHome, const QString &expected) {
        QStringList full;
        for (const QString &folder : folders)
            full.append(folder + chatLogs);
        QTest::newRow(name) << full << libraries << winePrefix << ownDataHome
                            << (expected.isEmpty() ? QString() : expected + chatLogs);
    };
    row("none", {}, {}, {}, false, {});
    row("Proton, default library", {proton}, {}, {}, false, proton);
    // This library is outside Steam's own folder, so the list is what leads to it.
    row("Proton, another library", {otherLibrary}, libraries, {}, false, otherLibrary);
    row("Proton, another library, older list", {otherLibrary}, oldLibraries, {}, false,
        otherLibrary);
    // The prefix is numbered 1 here and 8500 elsewhere: the search must not depend on one number.
    row("Steam in XDG_DATA_HOME",
        {"~/data/Steam/steamapps/compatdata/1/pfx/drive_c/users/steamuser/Documents"}, {}, {}, true,
        "~/data/Steam/steamapps/compatdata/1/pfx/drive_c/users/steamuser/Documents");
    row("Steam through Flatpak",
        {"~/.var/app/com.valvesoftware.Steam/.local/share/Steam/"
         "steamapps/compatdata/8500/pfx/drive_c/users/steamuser/Documents"},
        {}, {}, false,
        "~/.var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/8500/pfx/"
        "drive_c/users/steamuser/Documents");
    row("Wine, ~/.wine", {wine}, {}, {}, false, wine);
    row("Wine, My Documents", {"~/.wine/drive_c/users/pilot/My Documents"}, {}, {}, false,
        "~/.wine/drive_c/users/pilot/My Documents");
    // ~/.wine has the later log, a minute old against two, and still must not be picked: a
    // WINEPREFIX takes its place in the search.
    row("WINEPREFIX, not ~/.wine", {ownPrefix, wine}, {}, "~/prefixes/eve", false, ownPrefix);
    row("Lutris", {"~/Games/eve-online/drive_c/users/pilot/Documents"}, {}, {}, false,
        "~/Games/eve-online/drive_c/users/pilot/Documents");
    row("Bottles", {"~/.local/share/bottles/bottles/EVE/drive_c/users/pilot/Documents"}, {}, {},
        false, "~/.local/share/bottles/bottles/EVE/drive_c/users/pilot/Documents");
    row("Bottles in XDG_DATA_HOME", {"~/data/bottles/bottles/EVE/drive_c/users/pilot/Documents"},
        {}, {}, true, "~/data/bottles/bottles/EVE/drive_c/users/pilot/Documents");
    row("a game packaged as a Flatpak",
        {"~/.var/app/com.example.Game/data/wine/drive_c/users/pilot/Documents"}, {}, {}, false,
        "~/.var/app/com.example.Game/data/wine/drive_c/users/pilot/Documents");
    // The same two folders in both orders, so that a search which just takes its first or last
    // find fails one of the rows.
    row("the one written last wins", {wine, proton}, {}, {}, false, proton);
    row("the one written last wins, in any order", {proton, wine}, {}, {}, false, wine);
}

void tst_GamePrefixes::newestWritten()
{
    QFETCH(QStringList, folders);
    QFETCH(QByteArray, libraries);
    QFETCH(QString, winePrefix);
    QFETCH(bool, ownDataHome);
    QFETCH(QString, expected);

    const QDateTime now = QDateTime::currentDateTime();
    // Of two folders, the first gets a log 120 s old and the second one 60 s old. The last folder
    // of a row is thus the newest, and no time is in the future.
    for (qsizetype i = 0; i < folders.size(); ++i)
        writeLog(folders[i] + QStringLiteral("/Local_20240315_184502_1.txt"),
                 now.addSecs(-60 * (folders.size() - i)));
    // The list is in Steam's default folder even when the library it names is elsewhere. The block
    // closes the file before the search reads it.
    if (!libraries.isEmpty()) {
        const QString list = inHome(QStringLiteral("~/.local/share/Steam/steamapps"));
        QVERIFY(QDir().mkpath(list));
        QFile file(list + QStringLiteral("/libraryfolders.vdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(libraries.replace("~", QFile::encodeName(home->path())));
    }
    // Filled directly and not through Places::of(), so that each row sets its own three paths.
    const GamePrefixes::Places places{
            home->path(),
            home->path()
                    + (ownDataHome ? QStringLiteral("/data") : QStringLiteral("/.local/share")),
            winePrefix.isEmpty() ? QString() : inHome(winePrefix)};
    const QString found = GamePrefixes::newestWritten(GamePrefixes::chatLogFolders(places));
    QCOMPARE(found, expected.isEmpty() ? QString() : inHome(expected));
}

// The game appends to today's log without changing its folder's time.
void tst_GamePrefixes::newestLogDecidesNotTheFolder()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString wine = QStringLiteral("~/.wine/drive_c/users/pilot/Documents") + chatLogs;
    writeLog(wine + QStringLiteral("/Local_20240315_184502_1.txt"), now.addSecs(-60));
    // Proton's folder is made after Wine's, and has just had a file made and deleted in it, but
    // its log is a month old.
    writeLog(proton + chatLogs + QStringLiteral("/Local_20240101_120000_1.txt"), now.addDays(-30));
    // The temporary QFile closes at the end of this statement, before the file is removed; Windows
    // would refuse to delete it while open.
    QVERIFY(QFile(inHome(proton + chatLogs + QStringLiteral("/x"))).open(QIODevice::WriteOnly));
    QVERIFY(QFile::remove(inHome(proton + chatLogs + QStringLiteral("/x"))));

    const GamePrefixes::Places places{home->path(), home->path() + QStringLiteral("/.local/share"),
                                      QString()};
    QCOMPARE(GamePrefixes::newestWritten(GamePrefixes::chatLogFolders(places)), inHome(wine));

    // A folder with no log loses, whatever its time.
    const QString empty = QStringLiteral("~/Games/eve/drive_c/users/pilot/Documents") + chatLogs;
    // Made just now, this folder has a newer time than either log, so a choice by folder time
    // would take it.
    QVERIFY(QDir().mkpath(inHome(empty)));
    QCOMPARE(GamePrefixes::newestWritten(GamePrefixes::chatLogFolders(places)), inHome(wine));
    // With no rival, a folder without logs is still picked.
    QCOMPARE(GamePrefixes::newestWritten({inHome(empty)}), inHome(empty));
}

// ~/.steam/steam is a link to the Steam folder: its prefixes are found twice, under the first
// name too.
void tst_GamePrefixes::libraryReachedTwice()
{
    writeLog(proton + chatLogs + QStringLiteral("/Local_20240315_184502_1.txt"),
             QDateTime::currentDateTime());
    QVERIFY(QDir().mkpath(inHome(QStringLiteral("~/.steam"))));
    // On Windows, link() makes a shortcut file, which is not a folder to isDir(), so the test is
    // skipped there too.
    if (!QFile::link(inHome(QStringLiteral("~/.local/share/Steam")),
                     inHome(QStringLiteral("~/.steam/steam")))
        || !QFileInfo(inHome(QStringLiteral("~/.steam/steam"))).isDir())
        QSKIP("this file system has no links to folders");
    const GamePrefixes::Places places{home->path(), home->path() + QStringLiteral("/.local/share"),
                                      QString()};
    // Both paths lead to the same log with the same time, so time cannot decide between them; the
    // path below ~/.local/share must be the one given.
    QCOMPARE(GamePrefixes::newestWritten(GamePrefixes::chatLogFolders(places)),
             inHome(proton + chatLogs));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(tst_GamePrefixes)
#include "tst_gameprefixes.moc"
