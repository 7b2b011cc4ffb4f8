// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/intelwatch.h"
#include "logs/directorylisting.h"

#include "chatlogfixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using Format = ChatLogFixture::Format;

// The file that the lines come from, which no test opens.
static const QString intelPath = QStringLiteral("/logs/Intel_20240315_184502_1.txt");

// Runs an IntelWatch over chat logs written to a temporary directory and compares its messages,
// locations and alerts with exact texts. A test writes a log, sets a range and calls poll(), which
// lists the directory and hands the listing to the watch. What a log says can arrive after poll()
// has returned, so the tests wait for it with QTRY_COMPARE. said() takes another path: it gives
// the watch one intel line directly, and the alerts come back at once. The directory and the
// listing are shared by these helpers and replaced before each test.
class tst_IntelWatch : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void offReadsNothing();
    void tellsLocations();
    void mapThatDoesNotLoad();
    void readsJumpBridgesAtEachPoll();
    void standInPassesToTheCharacterNamed();

private:
    bool write(const QString &name, const QByteArray &content) const;
    void poll(IntelWatch &watch);
    static QStringList texts(const QSignalSpy &spy);
    static QString said(IntelWatch &watch, const QString &sender, const QString &message);

    // Held by pointer so that init() can replace it; destroying the old directory removes its
    // files, so no log is left for the next test.
    std::unique_ptr<QTemporaryDir> directory;
    DirectoryListing listing;
};

// The time given to each poll. It is 20:00 UTC on the day in the logs' names, a little over an
// hour after they were started at 18:45.
static const QDateTime evening(QDate(2024, 3, 15), QTime(20, 0), QTimeZone::utc());
static const QString karasLog = QStringLiteral("Local_20240315_184502_1111.txt");
static const QString ivosLog = QStringLiteral("Local_20240315_184503_2222.txt");

// The bytes of one chat line for a log on disk; line() below gives text that counts as already
// read. Both values go into a single arg() call, so a percent sign in the message is not taken for
// a place marker.
static QByteArray chat(const QString &sender, const QString &message)
{
    return ChatLogFixture::line(
            Format::Client, QStringLiteral("[ 2024.03.15 18:46:00 ] %1 > %2").arg(sender, message));
}

// A log that places its listener: the file's start, which names the character, then the game's own
// line for a system entered.
static QByteArray localLog(const QString &listener, const QString &system)
{
    return ChatLogFixture::fileStart(Format::Client, QStringLiteral("Local"), listener)
            + chat(QStringLiteral("EVE System"),
                   QStringLiteral("Channel changed to Local : ") + system);
}

static QString line(const QString &sender, const QString &message)
{
    return ChatLogFixture::readLine(
            Format::Client, QStringLiteral("[ 2024.03.15 18:47:00 ] %1 > %2").arg(sender, message));
}

// Qt Test calls this before each test function. The listing is reset with the directory, so it
// holds nothing of a path that is gone.
void tst_IntelWatch::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    listing = DirectoryListing();
}

// Appending creates the file if it is missing, so the same call starts a log and later adds lines
// to it. The file is closed on return, which flushes the bytes before the next poll looks for
// them.
bool tst_IntelWatch::write(const QString &name, const QByteArray &content) const
{
    QFile file(directory->filePath(name));
    return file.open(QIODevice::Append) && file.write(content) == content.size();
}

void tst_IntelWatch::poll(IntelWatch &watch)
{
    // The tests change files moments before they poll, so the directory is listed afresh each
    // time.
    listing.invalidate();
    listing.refresh(directory->path(), DirectoryListing::Unwatched);
    watch.poll(listing, evening);
}

// Joins the texts of the alerts that one line raises. No alert gives an empty string, and two
// would show a bar between them, so one comparison checks both the number and the wording.
QString tst_IntelWatch::said(IntelWatch &watch, const QString &sender, const QString &message)
{
    QStringList texts;
    for (const Alert &alert : watch.take(QStringLiteral("Intel"), intelPath, line(sender, message),
                                         false, IntelWatch::Clock::now()))
        texts.append(alert.text);
    return texts.join(QStringLiteral(" | "));
}

// One string for each emission, in order, taken from the signal's first argument. Repeats are
// kept, so the length of the list matters too.
QStringList tst_IntelWatch::texts(const QSignalSpy &spy)
{
    QStringList found;
    for (const QList<QVariant> &arguments : spy)
        found.append(arguments.at(0).toString());
    return found;
}

// Covers both ways of being off: a watch that has not been given a range yet, and one switched off
// after use.
void tst_IntelWatch::offReadsNothing()
{
    QVERIFY(write(karasLog, localLog(QStringLiteral("Kara Voss"), QStringLiteral("Jita"))));
    IntelWatch watch;
    QSignalSpy messages(&watch, &IntelWatch::message);
    QSignalSpy shown(&watch, &IntelWatch::locationsChanged);
    poll(watch);
    // Nothing is expected, so there is no condition to wait for; running the event loop briefly
    // gives an unwanted message time to show up.
    QTest::qWait(20);
    QVERIFY(!watch.isOn());
    QCOMPARE(texts(messages), QStringList());
    QCOMPARE(said(watch, QStringLiteral("Scout"), QStringLiteral("Jita +1")), QString());

    watch.setRange(3);
    poll(watch);
    QTRY_COMPARE(texts(shown), QStringList{"Kara Voss: Jita"});
    // Off forgets where she is, and reads her log no more.
    watch.setRange(CharacterReach::off);
    // Compared without a wait: switching off emits the empty text before setRange() returns.
    QCOMPARE(texts(shown), QStringList({"Kara Voss: Jita", ""}));
    QVERIFY(write(karasLog,
                  chat(QStringLiteral("EVE System"),
                       QStringLiteral("Channel changed to Local : Perimeter"))));
    poll(watch);
    QTest::qWait(20);
    // The line for Perimeter was written while the watch was off, so the message about Jita is
    // still the only one.
    QCOMPARE(texts(messages), QStringList{"Location: Kara Voss in Jita"});
    QCOMPARE(said(watch, QStringLiteral("Scout"), QStringLiteral("Jita +1")), QString());
}

void tst_IntelWatch::tellsLocations()
{
    QVERIFY(write(karasLog, localLog(QStringLiteral("Kara Voss"), QStringLiteral("Jita"))));
    QVERIFY(write(ivosLog, localLog(QStringLiteral("Ivo Renn"), QStringLiteral("J123456"))));
    IntelWatch watch;
    QSignalSpy messages(&watch, &IntelWatch::message);
    QSignalSpy shown(&watch, &IntelWatch::locationsChanged);
    watch.setRange(3);
    poll(watch);
    QTRY_COMPARE(messages.size(), 2);
    QCOMPARE(texts(messages),
             QStringList({"Location: Kara Voss in Jita",
                          "Location: Ivo Renn in J123456, not on the map"}));
    // This text has Ivo before Kara, although the messages above came the other way round.
    QCOMPARE(texts(shown).last(), QStringLiteral("Ivo Renn: J123456 \u00b7 Kara Voss: Jita"));

    // The rule gets the locations and the characters' names.
    QCOMPARE(said(watch, QStringLiteral("Ivo Renn"), QStringLiteral("Sobaseki +3")), QString());
    // The same report from Ivo raised nothing, as he is one of the player's own characters. From
    // Scout it counts: Sobaseki is one jump from Jita, and "+3" becomes "3 hostiles".
    QCOMPARE(said(watch, QStringLiteral("Scout"), QStringLiteral("Sobaseki +3")),
             QStringLiteral("Sobaseki, 1 jump from Kara Voss, 3 hostiles"));

    // Once his log is gone, Ivo's location is unknown at the next poll.
    QVERIFY(QFile::remove(directory->filePath(ivosLog)));
    QVERIFY(write(karasLog,
                  chat(QStringLiteral("EVE System"),
                       QStringLiteral("Channel changed to Local : Perimeter"))));
    poll(watch);
    QTRY_COMPARE(messages.size(), 4);
    // The spy keeps the two messages from the first poll, so mid(2) leaves the new ones.
    QCOMPARE(texts(messages).mid(2),
             QStringList({"Location: Ivo Renn unknown", "Location: Kara Voss in Perimeter"}));
    QCOMPARE(texts(shown).last(), QStringLiteral("Kara Voss: Perimeter"));
    // With one located character left, the alert no longer says from whom the jumps are counted,
    // and a report without a number has no part about hostiles.
    QCOMPARE(said(watch, QStringLiteral("Scout"), QStringLiteral("Urlen")),
             QStringLiteral("Urlen, 1 jump"));
}

void tst_IntelWatch::mapThatDoesNotLoad()
{
    QVERIFY(write(karasLog, localLog(QStringLiteral("Kara Voss"), QStringLiteral("Jita"))));
    const QString missing = directory->filePath(QStringLiteral("no-map.tsv"));
    IntelWatch watch(nullptr, missing);
    QSignalSpy messages(&watch, &IntelWatch::message);
    watch.setRange(3);
    // The failure is told by setRange() itself, before any poll.
    QCOMPARE(messages.size(), 1);
    // Only the start is compared, as the reason that follows the path is not fixed by this test.
    QVERIFY2(texts(messages).first().startsWith(QStringLiteral("Failed to load the map: ") + missing
                                                + QStringLiteral(": ")),
             qPrintable(texts(messages).first()));
    // The locations are still told; no system is near.
    poll(watch);
    QTRY_COMPARE(messages.size(), 2);
    QCOMPARE(texts(messages).last(), QStringLiteral("Location: Kara Voss in Jita, not on the map"));
    QCOMPARE(said(watch, QStringLiteral("Scout"), QStringLiteral("Jita +1")), QString());
}

// The file beside alert.list is read when intel starts and at the poll after each change.
void tst_IntelWatch::readsJumpBridgesAtEachPoll()
{
    QVERIFY(write(karasLog, localLog(QStringLiteral("Kara Voss"), QStringLiteral("1DQ1-A"))));
    const QString bridges = directory->filePath(QStringLiteral("jumpbridges.txt"));
    IntelWatch watch;
    watch.setJumpBridgeFile(bridges);
    QSignalSpy messages(&watch, &IntelWatch::message);
    QSignalSpy changed(&watch, &IntelWatch::jumpBridgesChanged);
    // Off, the file is not read.
    QVERIFY(write(QStringLiteral("jumpbridges.txt"), "1DQ1-A \xc2\xbb 8QT-H4\n"));
    poll(watch);
    QCOMPARE(messages.size(), 0);

    watch.setRange(2);
    poll(watch);
    // The bridges are told first; the wait is for Kara's location, which comes from her log.
    QTRY_COMPARE(messages.size(), 2);
    QCOMPARE(texts(messages).first(), "Jump bridges: 1 from " + bridges);
    // Starting and then polling give one change, so a file that stayed the same is not announced
    // twice.
    QCOMPARE(changed.size(), 1);
    // Within a range of 2 only thanks to the bridge: tst_JumpBridges checks that these systems are
    // otherwise more than 5 jumps apart.
    QCOMPARE(said(watch, QStringLiteral("Scout"), QStringLiteral("8QT-H4 +1")),
             QStringLiteral("8QT-H4, 1 jump, 1 hostile"));
    QVERIFY(QFile::remove(bridges));
    poll(watch);
    QCOMPARE(texts(messages).last(), "Jump bridges: none, " + bridges + " is gone");
    QCOMPARE(said(watch, QStringLiteral("Scout"), QStringLiteral("8QT-H4 +2")), QString());
    // Written again; then off, and the bridges go with the rest.
    QVERIFY(write(QStringLiteral("jumpbridges.txt"), "8QT-H4 <-> 1DQ1-A\n"));
    poll(watch);
    QCOMPARE(texts(messages).last(), "Jump bridges: 1 from " + bridges);
    // One change each for the file read, gone and read again; switching off below makes the
    // fourth.
    QCOMPARE(changed.size(), 3);
    watch.setRange(CharacterReach::off);
    QCOMPARE(changed.size(), 4);
    QVERIFY(watch.starMap().jumpBridgeEnds(watch.starMap().indexOfName(u"1DQ1-A")).isEmpty());
}

// "Set me here" places the player before any log names a character; the first one named takes
// that place, and "me" is gone.
void tst_IntelWatch::standInPassesToTheCharacterNamed()
{
    IntelWatch watch;
    QSignalSpy messages(&watch, &IntelWatch::message);
    QSignalSpy shown(&watch, &IntelWatch::locationsChanged);
    watch.setRange(3);
    QCOMPARE(watch.locations().placeable(), QStringList{Locations::standIn});
    watch.setLocationByHand(Locations::standIn, QStringLiteral("Jita"));
    QCOMPARE(texts(shown).last(), QStringLiteral("me: Jita"));
    QCOMPARE(said(watch, QStringLiteral("Scout"), QStringLiteral("Sobaseki nv")),
             QStringLiteral("Sobaseki, 1 jump, no visual"));

    // Kara's client starts; her log names no system yet.
    QVERIFY(write(karasLog,
                  ChatLogFixture::fileStart(Format::Client, QStringLiteral("Local"),
                                            QStringLiteral("Kara Voss"))));
    poll(watch);
    QTRY_COMPARE(texts(shown).last(), QStringLiteral("Kara Voss: Jita"));
    QCOMPARE(texts(messages).last(), QStringLiteral("Location: Kara Voss in Jita, set by hand"));
    QCOMPARE(watch.locations().placeable(), QStringList{"Kara Voss"});
    QCOMPARE(said(watch, QStringLiteral("Scout"), QStringLiteral("Perimeter")),
             QStringLiteral("Perimeter, 1 jump"));
    // Her log names a system: that ends the place set by hand.
    QVERIFY(write(karasLog,
                  chat(QStringLiteral("EVE System"),
                       QStringLiteral("Channel changed to Local : Urlen"))));
    poll(watch);
    QTRY_COMPARE(texts(shown).last(), QStringLiteral("Kara Voss: Urlen"));
    for (const QString &text : texts(shown))
        QVERIFY2(!(text.contains(QStringLiteral("me:")) && text.contains(QStringLiteral("Kara"))),
                 qPrintable(text));
}

// Gives the tests an event loop without a GUI. The include after it is needed because a class with
// Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_IntelWatch)
#include "tst_intelwatch.moc"
