// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogfixture.h"
#include "intel/locallogfollower.h"
#include "intel/locations.h"
#include "intel/starmap.h"
#include "logs/directorylisting.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using Format = ChatLogFixture::Format;

// Checks how a LocalLogFollower learns from Local chat logs which character is in which system. A
// test writes logs into a temporary directory, polls the follower with a chosen time, and reads
// the result from a Locations store connected to its signals. A log first seen is searched
// backward for its last location while the event loop runs; lines added later are read by the
// polls themselves. The poll() helper waits for such a search to end, and tests about the search
// itself call the follower directly. The time is an argument, so sessions can be ended without
// waiting.
class tst_LocalLogFollower : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void enteredSystem_data();
    void enteredSystem();
    void lastLocationOfALog_data();
    void lastLocationOfALog();
    void localLogOfEachClient_data();
    void localLogOfEachClient();
    void headerWrittenLater();
    void severalCharacters();
    void newestLogOfEachCharacter();
    void followsNewLinesOnce();
    void newLineWinsOverBackwardRead();
    void sessionsEndAtDowntime();
    void oldFileNamesAreOneCharacter();
    void oldFileNamesOfAnotherCharacter();
    void hugeLogIsReadInTurns();
    void logThatCannotBeOpened();

private:
    QString write(const QString &name, const QByteArray &content) const;
    bool append(const QString &name, const QByteArray &content) const;
    // Polls as the window does, and lets the backward reads end.
    void poll(LocalLogFollower &follower, const QDateTime &now);

    std::unique_ptr<QTemporaryDir> directory;
    DirectoryListing listing;
};

// Later on the day in most of the logs' names, and after 11:00 UTC, when a session begins; see
// sessionsEndAtDowntime().
static const QDateTime evening(QDate(2024, 3, 15), QTime(20, 0), QTimeZone::utc());

// The follower with the one store of locations that it tells, as intel wires them.
struct Followed
{
    // The slice is the size of the pieces in which a log is read. Tests pass small ones to cut
    // lines in awkward places.
    explicit Followed(qint64 slice = LocalLogFollower::defaultSliceSize)
        : follower(nullptr, slice)
    {
        // Connected before the first poll, so the store misses no signal. A character becomes
        // known through the first connection and gets a place through the second.
        QObject::connect(&follower, &LocalLogFollower::characterFound, &store,
                         &Locations::logNames);
        QObject::connect(&follower, &LocalLogFollower::locationRead, &store, &Locations::logSays);
    }

    // "character: system" for each location known.
    QStringList shown() const
    {
        QStringList texts;
        for (const Locations::Location &location : store.all())
            texts.append(location.character + QStringLiteral(": ") + location.system);
        return texts;
    }

    StarMap map;
    // Built from the map, so it must be declared after it. The map is not loaded here, and systems
    // are shown by the names the logs give them.
    Locations store{map};
    LocalLogFollower follower;
};

// The game's line for a system entered, as an English client writes it. The format can be changed
// for logs that are in UTF-8.
static QByteArray entered(const QString &system, Format format = Format::Client)
{
    return ChatLogFixture::line(
            format,
            QStringLiteral("[ 2024.03.15 18:46:00 ] EVE System > Channel changed to Local : ")
                    + system);
}

// A player's chat line. Whatever the text says, it must not move anyone, because the sender is not
// the game.
static QByteArray said(const QString &text)
{
    return ChatLogFixture::line(Format::Client,
                                QStringLiteral("[ 2024.03.15 18:46:01 ] Pilot > ") + text);
}

static QByteArray localLog(const QString &listener, const QByteArray &lines)
{
    return ChatLogFixture::fileStart(Format::Client, QStringLiteral("Local"), listener) + lines;
}

void tst_LocalLogFollower::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    listing = DirectoryListing();
}

// Replaces any earlier content, unlike append(). It returns the path, and QVERIFY cannot be used
// in a function that returns a value, so a failure ends the whole program with qFatal().
QString tst_LocalLogFollower::write(const QString &name, const QByteArray &content) const
{
    QFile file(directory->filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

bool tst_LocalLogFollower::append(const QString &name, const QByteArray &content) const
{
    QFile file(directory->filePath(name));
    return file.open(QIODevice::Append) && file.write(content) == content.size();
}

// Lists the directory afresh, polls once and runs the event loop until no backward read is left,
// so a test can compare the result right away.
void tst_LocalLogFollower::poll(LocalLogFollower &follower, const QDateTime &now)
{
    listing.invalidate();
    listing.refresh(directory->path(), DirectoryListing::Unwatched);
    follower.poll(listing, now);
    QTRY_VERIFY(!follower.isSearching());
}

void tst_LocalLogFollower::enteredSystem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    // The mark U+FEFF comes before the bracket, as at the start of a client's line; one row below
    // leaves it out to show that it is not required.
    const QString stamp = QStringLiteral("\uFEFF[ 2017.07.11 20:16:57 ] ");
    const auto row = [&](const char *name, const QString &rest, const char *expected) {
        QTest::newRow(name) << stamp + rest << QString::fromUtf8(expected);
    };
    row("English", "EVE System > Channel changed to Local : N-7ECY", "N-7ECY");
    row("blanks in the name", "EVE System > Channel changed to Local : Old Man Star",
        "Old Man Star");
    // The star is not part of the name and is cut off.
    row("a star after the name", "EVE System > Channel changed to Local : Jita*", "Jita");
    row("a full-width colon", "EVE System > Channel changed to Local \uFF1A Jita", "Jita");
    // The full-width colon separates as the plain one does, even with no blanks around it.
    row("a full-width colon, no blanks", "EVE System > Channel changed to Local\uFF1AJita", "Jita");
    row("German", "EVE System > Kanal gewechselt zu Lokal (local) : Amarr", "Amarr");
    row("German sender", "EVE-System > Kanal gewechselt zu Lokal (local) : Amarr*", "Amarr");
    row("German, the other wording", "EVE-System > Chatkanal ge\u00e4ndert zu Lokal: Amarr*",
        "Amarr");
    row("a wormhole", "EVE System > Channel changed to Local : J123456", "J123456");
    QTest::newRow("without the line's mark") << QStringLiteral(
            "[ 2017.07.11 20:16:57 ] EVE System > Channel changed to Local : Jita")
                                             << QStringLiteral("Jita");
    // The wording is right but the sender is a player, so there is no system.
    row("typed by a player", "Troll > Channel changed to Local : Jita", "");
    row("the MOTD", "EVE System > Channel MOTD: welcome to Jita", "");
    row("no system", "EVE System > Channel changed to Local : ", "");
    row("no colon", "EVE System > Channel changed to Local Jita", "");
    // Nothing is left of the name once the star is cut off, which counts as no system at all.
    row("a star alone", "EVE System > Channel changed to Local : *", "");
    QTest::newRow("a header line") << QStringLiteral("          Listener:        Jita") << "";
    // A name of 2000 characters is refused rather than taken for a system.
    QTest::newRow("too long to be one")
            << stamp + QStringLiteral("EVE System > Channel changed to Local : ")
                    + QString(2000, u'x')
            << "";
}

void tst_LocalLogFollower::enteredSystem()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    // No value and an empty name look the same here, so "" in the table means that no system was
    // found.
    QCOMPARE(LocalLogFollower::enteredSystem(line).value_or(QString()), expected);
}

void tst_LocalLogFollower::lastLocationOfALog_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    // The second line mentions Local, a colon and a system, to tempt a search that looks only at
    // the words.
    const QByteArray chatter = said(QStringLiteral("o7")) + said(QStringLiteral("Local: Jita?"));
    QTest::newRow("one line") << localLog("Kara Voss", entered("Jita")) << "Kara Voss: Jita";
    QTest::newRow("the last of several")
            << localLog("Kara Voss", entered("Jita") + chatter + entered("Perimeter") + chatter)
            << "Kara Voss: Perimeter";
    QTest::newRow("none") << localLog("Kara Voss", chatter) << "";
    // The player's text holds the game's whole line, sender included. Only the line's real sender
    // counts, so Kara stays in Jita.
    QTest::newRow("a player's line after it") << localLog(
            "Kara Voss",
            entered("Jita") + said(QStringLiteral("EVE System > Channel changed to Local : X")))
                                              << "Kara Voss: Jita";
    // Much longer than the small slices, so the backward read has to get across a line that no
    // single slice holds.
    QTest::newRow("a long chat line after it")
            << localLog("Kara Voss", entered("Jita") + said(QString(3000, u'y')) + chatter)
            << "Kara Voss: Jita";
    // This one has the game as its sender and the right wording, but is too long. It is passed
    // over and the search goes on back to Jita.
    QTest::newRow("a long line that begins like it") << localLog(
            "Kara Voss",
            entered("Jita")
                    + ChatLogFixture::line(Format::Client,
                                           QStringLiteral("[ 2024.03.15 18:46:00 ] EVE System > "
                                                          "Channel changed to Local : ")
                                                   + QString(3000, u'z')))
                                                     << "Kara Voss: Jita";
    QTest::newRow("the German client's other wording")
            << localLog("Kara Voss",
                        entered("Jita") + chatter
                                + ChatLogFixture::line(Format::Client,
                                                       QStringLiteral("[ 2024.03.15 18:47:00 ] "
                                                                      "EVE-System > Chatkanal "
                                                                      "ge\u00e4ndert zu Lokal: "
                                                                      "Amarr*"))
                                + chatter)
            << "Kara Voss: Amarr";
    // The line for Amarr lacks its last four bytes. Until a line is complete it does not count, so
    // the one before it stands.
    QTest::newRow("the last line unfinished")
            << localLog("Kara Voss", entered("Jita") + entered("Amarr").chopped(4))
            << "Kara Voss: Jita";
    // Written out by hand because this log is in UTF-8. It holds the two fields that matter here:
    // the channel's ID and the listener.
    QByteArray utf8Header = "\n\n        ---\n          Channel ID:      local\n"
                            "          Listener:        Kara Voss\n        ---\n\n";
    // The last line is a lone first byte of a two-byte character; it must not spoil the reading of
    // the lines before it.
    QTest::newRow("UTF-8") << utf8Header + entered("R\u00e9gion", Format::Utf8) + "\xc3\n"
                           << "Kara Voss: R\u00e9gion";
    // Without a header there is no listener, and so no character to place.
    QTest::newRow("no header") << entered("Jita") << "";
}

void tst_LocalLogFollower::lastLocationOfALog()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);

    write(QStringLiteral("Local_20240315_184502_1.txt"), content);
    // Slices that cut lines and characters anywhere, and the usual one.
    for (const qint64 slice :
         {qint64(2), qint64(3), qint64(37), qint64(4096), LocalLogFollower::defaultSliceSize}) {
        // A new follower for each size, so that each one reads the whole log from the start.
        Followed followed(slice);
        poll(followed.follower, evening);
        QCOMPARE(followed.shown(), expected.isEmpty() ? QStringList() : QStringList{expected});
    }
}

// Each client names its Local log in its own words and writes its own line at each system
// entered; one whose name for Local is not known is told by its header, for today's session.
void tst_LocalLogFollower::localLogOfEachClient_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    const auto row
            = [](const char *client, const char *channel, const char *sender, const char *message,
                 const char *expected) {
                  // The channel's name becomes the first part of the file's name, as the client
                  // would name it.
                  QTest::newRow(client)
                          << QString::fromUtf8(channel) + QStringLiteral("_20240315_184502_1.txt")
                          << QStringLiteral("[ 2024.03.15 18:46:00 ] ") + QString::fromUtf8(sender)
                                  + QStringLiteral(" > ") + QString::fromUtf8(message)
                          << QString::fromUtf8(expected);
              };
    row("English", "Local", "EVE System", "Channel changed to Local : Jita*", "Kara Voss: Jita");
    row("German", "Lokal", "EVE-System", "Chatkanal geändert zu Lokal: Jita*", "Kara Voss: Jita");
    row("French", "Local", "Système EVE", "Canal changé en Local : Jita*", "Kara Voss: Jita");
    row("Russian", "Локальный", "Система EVE", "Канал изменен на Локальный: Jita*",
        "Kara Voss: Jita");
    // Here a full stop follows the star, and both are cut off.
    row("Spanish", "Local", "Sistema EVE", "El canal ha cambiado a Local: Jita*.",
        "Kara Voss: Jita");
    // The system's name stands in the middle of the sentence, so the words after it must be
    // dropped as well.
    row("Japanese", "ローカル", "EVE システム",
        "チャンネル名が ローカル : D-PNP9* に変更されました", "Kara Voss: D-PNP9");
    row("Korean", "지역", "이브 시스템", "지역 : D-PNP9* 채널로 변경", "Kara Voss: D-PNP9");
    // The name in the hint is taken, not the translated one that is shown, so the result is Jita.
    row("Chinese", "本地", "EVE星系", "频道更换为本地：<localized hint=\"Jita\">吉他*</localized>",
        "Kara Voss: Jita");
    // Without a hint there is only the translated name, which is kept as it is written.
    row("Chinese, the client's own name", "本地", "EVE系统", "频道更换为本地：吉他*",
        "Kara Voss: 吉他");
    // Named in a language the table has no row for; the header says that it is Local.
    row("an unknown client's name", "Lokalny", "EVE System", "Channel changed to Local : Jita*",
        "Kara Voss: Jita");
    // The sender and the wording come from two different languages; the line is still taken.
    row("another client's sender", "Local", "Sistema EVE", "Channel changed to Local : Jita*",
        "Kara Voss: Jita");
    // The right wording in the right log, but from a player.
    row("a pilot who types it", "本地", "Troll", "频道更换为本地：Jita*", "");
}

void tst_LocalLogFollower::localLogOfEachClient()
{
    QFETCH(QString, fileName);
    QFETCH(QString, line);
    QFETCH(QString, expected);

    // The text before the first underscore goes into the header as the channel's name. The last
    // argument of fileStart(), "local", is the same in each language and tells a log whose name is
    // not known.
    const QString channel = fileName.left(fileName.indexOf(u'_'));
    write(fileName,
          ChatLogFixture::fileStart(Format::Client, channel, QStringLiteral("Kara Voss"),
                                    QStringLiteral("local"))
                  + ChatLogFixture::line(Format::Client, line));
    Followed followed;
    poll(followed.follower, evening);
    QCOMPARE(followed.shown(), expected.isEmpty() ? QStringList() : QStringList{expected});
    // Lines written since are followed too.
    QVERIFY(append(fileName,
                   ChatLogFixture::line(Format::Client,
                                        QString(line).replace(QStringLiteral("Jita"),
                                                              QStringLiteral("Amarr")))));
    poll(followed.follower, evening);
    // The other rows name no Jita to be replaced, or hold a player's line, so the added line
    // brings nothing new to compare.
    if (expected.endsWith(u"Jita"))
        QCOMPARE(followed.shown(), QStringList{QStringLiteral("Kara Voss: Amarr")});
}

// A client opens its log before it writes the header that tells it to be Local's.
void tst_LocalLogFollower::headerWrittenLater()
{
    // A name that is not in the table, so only the header can tell that this is a Local log.
    const QString log = QStringLiteral("Lokalny_20240315_184502_1111.txt");
    write(log, QByteArray());
    Followed followed;
    // The file is still empty. This poll must not rule it out for good, or the header added below
    // would go unread.
    poll(followed.follower, evening);
    QCOMPARE(followed.shown(), QStringList());
    QVERIFY(append(log,
                   ChatLogFixture::fileStart(Format::Client, QStringLiteral("Lokalny"),
                                             QStringLiteral("Kara Voss"), QStringLiteral("local"))
                           + entered("Jita")));
    poll(followed.follower, evening);
    QCOMPARE(followed.shown(), QStringList{QStringLiteral("Kara Voss: Jita")});
}

void tst_LocalLogFollower::severalCharacters()
{
    write(QStringLiteral("Local_20240315_184502_1111.txt"), localLog("Kara Voss", entered("Jita")));
    write(QStringLiteral("Local_20240315_190000_2222.txt"),
          localLog("Ivo Renn", entered("Amarr") + said(QStringLiteral("hi"))));
    // Her corporation's channel, where someone pasted the game's line.
    write(QStringLiteral("Corp_20240315_190000_2222.txt"),
          ChatLogFixture::fileStart(Format::Client, QStringLiteral("Corp"),
                                    QStringLiteral("Ivo Renn"))
                  + entered("Dodixie"));
    Followed followed;
    QSignalSpy found(&followed.follower, &LocalLogFollower::characterFound);
    poll(followed.follower, evening);
    QCOMPARE(followed.shown(), QStringList({"Ivo Renn: Amarr", "Kara Voss: Jita"}));
    // One for each character. The corporation's log adds none, and Ivo is in Amarr above, not in
    // Dodixie.
    QCOMPARE(found.size(), 2);
}

// A character can have several logs in one session; only the newest one says where they are. The
// spy records each change, to show that the older logs cause none.
void tst_LocalLogFollower::newestLogOfEachCharacter()
{
    write(QStringLiteral("Local_20240315_120000_1111.txt"),
          localLog("Kara Voss", entered("Amarr")));
    write(QStringLiteral("Local_20240315_184502_1111.txt"), localLog("Kara Voss", entered("Jita")));
    Followed followed;
    QSignalSpy changes(&followed.store, &Locations::locationChanged);
    poll(followed.follower, evening);
    QCOMPARE(followed.shown(), QStringList{"Kara Voss: Jita"});

    // The client restarted: a new log, which says where the character is again.
    write(QStringLiteral("Local_20240315_193000_1111.txt"),
          localLog("Kara Voss", entered("Jita") + said(QStringLiteral("back"))));
    poll(followed.follower, evening);
    QCOMPARE(followed.shown(), QStringList{"Kara Voss: Jita"});
    // Another, which says nothing yet.
    write(QStringLiteral("Local_20240315_194500_1111.txt"), localLog("Kara Voss", QByteArray()));
    poll(followed.follower, evening);
    // The newest log counts even while it names no system: Kara's place is unknown, not the one
    // from the log before.
    QCOMPARE(followed.shown(), QStringList());
    QVERIFY(append(QStringLiteral("Local_20240315_194500_1111.txt"), entered("Perimeter")));
    poll(followed.follower, evening);
    QCOMPARE(followed.shown(), QStringList{"Kara Voss: Perimeter"});
    // A clean-up takes all her logs.
    for (const QString &name : QDir(directory->path()).entryList(QDir::Files))
        QVERIFY(QFile::remove(directory->filePath(name)));
    poll(followed.follower, evening);
    QCOMPARE(followed.shown(), QStringList());

    QStringList told;
    for (const QList<QVariant> &change : std::as_const(changes))
        told.append(change.at(0).toString() + u'=' + change.at(1).toString());
    // Amarr from the oldest log is missing, and Jita is there once although two logs in turn said
    // it: the same place again is no change.
    QCOMPARE(told,
             QStringList({"Kara Voss=Jita", "Kara Voss=", "Kara Voss=Perimeter", "Kara Voss="}));
}

void tst_LocalLogFollower::followsNewLinesOnce()
{
    const QString log = QStringLiteral("Local_20240315_184502_1111.txt");
    write(log, localLog("Kara Voss", entered("Jita")));
    Followed followed;
    QSignalSpy changes(&followed.store, &Locations::locationChanged);
    poll(followed.follower, evening);

    QVERIFY(append(log, entered("Perimeter") + said(QStringLiteral("hi"))));
    poll(followed.follower, evening);
    QCOMPARE(followed.shown(), QStringList{"Kara Voss: Perimeter"});
    // A line written in two pieces, over two polls.
    const QByteArray next = entered("Sobaseki");
    // The first 20 bytes end inside the time stamp. The rest comes after a poll, so the follower
    // has to put the two pieces together.
    QVERIFY(append(log, next.first(20)));
    poll(followed.follower, evening);
    QVERIFY(append(log, next.sliced(20)));
    poll(followed.follower, evening);
    // A further poll with nothing new in the log; it must not tell Sobaseki again.
    poll(followed.follower, evening);
    QCOMPARE(followed.shown(), QStringList{"Kara Voss: Sobaseki"});
    // Two lines between two polls: only the last one counts, so Perimeter is not told a second
    // time below.
    QVERIFY(append(log, entered("Perimeter") + entered("Jita")));
    poll(followed.follower, evening);

    QStringList told;
    for (const QList<QVariant> &change : std::as_const(changes))
        told.append(change.at(1).toString());
    QCOMPARE(told, QStringList({"Jita", "Perimeter", "Sobaseki", "Jita"}));
}

// A log's last location is still being searched for when the client writes a newer one. The search
// must not bring back the older system afterwards.
void tst_LocalLogFollower::newLineWinsOverBackwardRead()
{
    const QString log = QStringLiteral("Local_20240315_184502_1111.txt");
    write(log, localLog("Kara Voss", entered("Jita")));
    Followed followed;
    listing.refresh(directory->path(), DirectoryListing::Unwatched);
    // Polled directly, as the helper would wait until the search has ended.
    followed.follower.poll(listing, evening);
    QVERIFY(followed.follower.isSearching());
    QVERIFY(append(log, entered("Perimeter")));
    // The event loop has not run since the first poll, so the search has had no turn yet. The new
    // line is read within this call, and the search is given up with it.
    followed.follower.poll(listing, evening);
    QCOMPARE(followed.shown(), QStringList{"Kara Voss: Perimeter"});
    QVERIFY(!followed.follower.isSearching());
    // Lets the event loop run whatever the search may have left behind; Jita must not come back.
    QTest::qWait(10);
    QCOMPARE(followed.shown(), QStringList{"Kara Voss: Perimeter"});
}

// A session runs from 11:00 UTC to 11:00 UTC the next day. Kara's log began one second before that
// time and Ivo's exactly at it, so at 20:00 only Ivo has a place.
void tst_LocalLogFollower::sessionsEndAtDowntime()
{
    write(QStringLiteral("Local_20240315_105959_1111.txt"), localLog("Kara Voss", entered("Jita")));
    write(QStringLiteral("Local_20240315_110000_2222.txt"), localLog("Ivo Renn", entered("Amarr")));
    Followed followed;
    QSignalSpy found(&followed.follower, &LocalLogFollower::characterFound);
    poll(followed.follower, evening);
    QCOMPARE(followed.shown(), QStringList{"Ivo Renn: Amarr"});
    // Both are still the player's characters.
    QCOMPARE(found.size(), 2);

    QSignalSpy changes(&followed.store, &Locations::locationChanged);
    // From 20:00, one day more and 9 hours and 1 second less is 10:59:59 the next day, the last
    // second of the session.
    poll(followed.follower, evening.addDays(1).addSecs(-9 * 3600 - 1));
    QCOMPARE(followed.shown(), QStringList{"Ivo Renn: Amarr"});
    // One second later it is 11:00:00. Ivo's log now belongs to a session that has ended, and his
    // place is forgotten without any change on disk.
    poll(followed.follower, evening.addDays(1).addSecs(-9 * 3600));
    QCOMPARE(followed.shown(), QStringList());
    // Only Ivo had a place to lose, so there is one change, with an empty system.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().at(1).toString(), QString());
}

void tst_LocalLogFollower::oldFileNamesAreOneCharacter()
{
    // Old names end after the time and carry no number for the character. The newest of them
    // counts, which is 20:16:57 here, though it is written first.
    write(QStringLiteral("Local_20170711_201657.txt"), localLog("Old Timer", entered("N-7ECY")));
    write(QStringLiteral("Local_20170711_180000.txt"), localLog("Old Timer", entered("Jita")));
    // An underscore with nothing behind it fits neither the old names nor the new ones, so this
    // log is left out.
    write(QStringLiteral("Local_20170711_190000_.txt"), localLog("Nobody", entered("Amarr")));
    Followed followed;
    poll(followed.follower, QDateTime(QDate(2017, 7, 11), QTime(22, 0), QTimeZone::utc()));
    QCOMPARE(followed.shown(), QStringList{"Old Timer: N-7ECY"});
}

// Under the old names, a newer log may be another character's: the first one is not left behind
// where the older log put them.
void tst_LocalLogFollower::oldFileNamesOfAnotherCharacter()
{
    const QDateTime night(QDate(2017, 7, 11), QTime(22, 0), QTimeZone::utc());
    write(QStringLiteral("Local_20170711_180000.txt"), localLog("Old Timer", entered("Jita")));
    Followed followed;
    QSignalSpy changes(&followed.store, &Locations::locationChanged);
    poll(followed.follower, night);
    write(QStringLiteral("Local_20170711_190000.txt"), localLog("Alt Pilot", entered("Amarr")));
    poll(followed.follower, night);
    QCOMPARE(followed.shown(), QStringList{"Alt Pilot: Amarr"});
    QStringList told;
    for (const QList<QVariant> &change : std::as_const(changes))
        told.append(change.at(0).toString() + u'=' + change.at(1).toString());
    // Old Timer's place is taken back before Alt Pilot gets one, so the two are not shown
    // together.
    QCOMPARE(told, QStringList({"Old Timer=Jita", "Old Timer=", "Alt Pilot=Amarr"}));
}

// The one useful line is at the very start of the log, the worst case for a search that begins at
// the end. It must give other work its turn between the slices.
void tst_LocalLogFollower::hugeLogIsReadInTurns()
{
    const QString log = QStringLiteral("Local_20240315_184502_1111.txt");
    QByteArray chatter;
    for (int i = 0; i < 1000; ++i)
        chatter += said(QStringLiteral("line %1 of a busy Local").arg(i));
    {
        // In a block of its own, so that the file is closed and all of it is on disk before the
        // follower reads it.
        QFile file(directory->filePath(log));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(localLog("Kara Voss", entered("Jita")));
        // About 64 MB of chat after the one line that says where the character is.
        while (file.size() < 64 * 1024 * 1024)
            file.write(chatter);
    }
    Followed followed;
    // Counts the turns of the event loop that other work got while the log was read.
    int turns = 0;
    // With an interval of 0 it fires each time the event loop comes round, so it counts the turns
    // that the read leaves to others.
    QTimer other;
    connect(&other, &QTimer::timeout, this, [&] { ++turns; });
    // Stops the count as soon as the location is told; turns that come later prove nothing about
    // the read.
    connect(&followed.store, &Locations::locationChanged, &other, &QTimer::stop);
    other.start(0);
    listing.refresh(directory->path(), DirectoryListing::Unwatched);
    followed.follower.poll(listing, evening);
    QTRY_COMPARE(followed.shown(), QStringList{"Kara Voss: Jita"});
    QVERIFY2(turns > 0, "the read held the event loop until it had ended");
}

// A log that cannot be opened is told once, not at each poll, and is read as soon as it can be
// opened.
void tst_LocalLogFollower::logThatCannotBeOpened()
{
    const QString log = QStringLiteral("Local_20240315_184502_1111.txt");
    const QString path = write(log, localLog("Kara Voss", entered("Jita")));
#ifdef Q_OS_WIN
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    // A share mode of 0 keeps everyone else from opening the file while this handle is open.
    const HANDLE holder = CreateFileW(native.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(holder != INVALID_HANDLE_VALUE);
    // Closes the handle if a check below fails and leaves the function early.
    auto release = qScopeGuard([holder] { CloseHandle(holder); });
#else
    // Permission bits do not stop root; a file that no one may read does.
    QVERIFY(QFile::remove(path));
    // The path becomes a link to a file of the kernel that can be written but not read. If the
    // link cannot be made, or the file can be opened after all, the test is skipped.
    if (!QFile::link(QStringLiteral("/proc/sys/vm/compact_memory"), path)
        || QFile(path).open(QIODevice::ReadOnly))
        QSKIP("no way to make a file that cannot be opened here");
#endif
    Followed followed;
    QSignalSpy failed(&followed.follower, &LocalLogFollower::fileFailed);
    // Three polls try the same file; the count after them must still be one.
    for (int i = 0; i < 3; ++i)
        poll(followed.follower, evening);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().at(0).toString(), path);
    QCOMPARE(followed.shown(), QStringList());

#ifdef Q_OS_WIN
    // Dismissed first, so that the handle closed by hand on the next line is not closed a second
    // time.
    release.dismiss();
    CloseHandle(holder);
#else
    // The link goes first, or write() would follow it and write to the file it points to.
    QVERIFY(QFile::remove(path));
    write(log, localLog("Kara Voss", entered("Jita")));
#endif
    // The same follower as before: the earlier failure must not keep it from trying the log again.
    poll(followed.follower, evening);
    QCOMPARE(followed.shown(), QStringList{"Kara Voss: Jita"});
}

// Runs the tests with an event loop, which the backward reads need, and without a GUI.
QTEST_GUILESS_MAIN(tst_LocalLogFollower)
#include "tst_locallogfollower.moc"
