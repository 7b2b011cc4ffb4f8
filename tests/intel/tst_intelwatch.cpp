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

// Runs IntelWatch against chat logs written to a temporary directory, and checks the messages it
// emits, the locations it shows and the texts it gives for intel lines. A test writes logs, sets a
// range and polls; the watch finds each character's system in the Local logs and then answers
// textFor from it. Results of a poll can come after it returns, so the tests wait for them with
// QTRY_COMPARE. Before each test init puts a new directory and listing in place, which poll then
// uses.
class tst_IntelWatch : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void offReadsNothing();
    void tellsLocations();
    void mapThatDoesNotLoad();
    void readsJumpBridges();

private:
    bool write(const QString &name, const QByteArray &content) const;
    void poll(IntelWatch &watch);
    static QStringList texts(const QSignalSpy &spy);

    // Replacing the pointer in init deletes the previous test's directory with its logs.
    std::unique_ptr<QTemporaryDir> directory;
    DirectoryListing listing;
};

// Passed to poll as the current time, so the logs, from the same day at about 18:45, are equally
// old whenever the tests run.
static const QDateTime evening(QDate(2024, 3, 15), QTime(20, 0), QTimeZone::utc());
static const QString karasLog = QStringLiteral("Local_20240315_184502_1111.txt");
static const QString ivosLog = QStringLiteral("Local_20240315_184503_2222.txt");

// Gives the bytes as they stand in a log file; line() below gives the text as a reader hands it
// on, which is what textFor takes.
static QByteArray chat(const QString &sender, const QString &message)
{
    return ChatLogFixture::line(
            Format::Client, QStringLiteral("[ 2024.03.15 18:46:00 ] %1 > %2").arg(sender, message));
}

// A log that places its listener: the start of the file names the character, and the game's own
// line names the system.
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

void tst_IntelWatch::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    listing = DirectoryListing();
}

bool tst_IntelWatch::write(const QString &name, const QByteArray &content) const
{
    QFile file(directory->filePath(name));
    // Append creates a missing file, so the same call starts a log or adds lines to it. A short
    // write counts as failure, and the file is closed on return, before the next poll reads it.
    return file.open(QIODevice::Append) && file.write(content) == content.size();
}

void tst_IntelWatch::poll(IntelWatch &watch)
{
    // Invalidated first so that a file written or removed just before is seen, however soon this
    // follows the last poll.
    listing.invalidate();
    listing.refresh(directory->path(), DirectoryListing::Unwatched);
    watch.poll(listing, evening);
}

QStringList tst_IntelWatch::texts(const QSignalSpy &spy)
{
    QStringList found;
    // The first argument of each emission, in the order of emission; both signals looked at here
    // carry their text there.
    for (const QList<QVariant> &arguments : spy)
        found.append(arguments.at(0).toString());
    return found;
}

void tst_IntelWatch::offReadsNothing()
{
    QVERIFY(write(karasLog, localLog(QStringLiteral("Kara Voss"), QStringLiteral("Jita"))));
    IntelWatch watch;
    QSignalSpy messages(&watch, &IntelWatch::message);
    QSignalSpy shown(&watch, &IntelWatch::locationsChanged);
    poll(watch);
    // Nothing is expected, so there is nothing to wait for with QTRY_COMPARE. Running the event
    // loop for a while gives a late message the chance to arrive and fail the test.
    QTest::qWait(20);
    QVERIFY(!watch.isOn());
    QCOMPARE(texts(messages), QStringList());
    QCOMPARE(watch.textFor(u"Intel", line(QStringLiteral("Scout"), QStringLiteral("Jita +1")),
                           DistanceAlert::Clock::now()),
             QString());

    watch.setRange(3);
    poll(watch);
    QTRY_COMPARE(texts(shown), QStringList{"Kara Voss: Jita"});
    // Off forgets where she is, and reads her log no more.
    watch.setRange(DistanceAlert::off);
    // Compared without waiting: setRange itself emits the empty text when it turns the watch off.
    QCOMPARE(texts(shown), QStringList({"Kara Voss: Jita", ""}));
    QVERIFY(write(karasLog,
                  chat(QStringLiteral("EVE System"),
                       QStringLiteral("Channel changed to Local : Perimeter"))));
    poll(watch);
    QTest::qWait(20);
    // Still only the message from the time when it was on; the move to Perimeter is not told.
    QCOMPARE(texts(messages), QStringList{"Location: Kara Voss in Jita"});
    QCOMPARE(watch.textFor(u"Intel", line(QStringLiteral("Scout"), QStringLiteral("Jita +1")),
                           DistanceAlert::Clock::now()),
             QString());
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
    // The logs may be read after poll returns, so both locations are awaited before their texts
    // are compared.
    QTRY_COMPARE(messages.size(), 2);
    QCOMPARE(texts(messages),
             QStringList({"Location: Kara Voss in Jita",
                          "Location: Ivo Renn in J123456, not on the map"}));
    // Here Ivo Renn stands first, though the message about Kara Voss came first.
    QCOMPARE(texts(shown).last(), QStringLiteral("Ivo Renn: J123456 \u00b7 Kara Voss: Jita"));

    // The rule gets the locations and the characters' names.
    const auto said = [&](const QString &sender, const QString &message) {
        return watch.textFor(u"Intel", line(sender, message), DistanceAlert::Clock::now());
    };
    // No test code names the own characters to the watch; it knows Ivo Renn from his log and so
    // leaves out his report.
    QCOMPARE(said(QStringLiteral("Ivo Renn"), QStringLiteral("Sobaseki +3")), QString());
    QCOMPARE(said(QStringLiteral("Scout"), QStringLiteral("Sobaseki +3")),
             QStringLiteral("Sobaseki, 1 jump from Kara Voss"));

    // One poll has to notice both a log that is gone and a line added to another. The lost
    // character is told first.
    QVERIFY(QFile::remove(directory->filePath(ivosLog)));
    QVERIFY(write(karasLog,
                  chat(QStringLiteral("EVE System"),
                       QStringLiteral("Channel changed to Local : Perimeter"))));
    poll(watch);
    QTRY_COMPARE(messages.size(), 4);
    QCOMPARE(texts(messages).mid(2),
             QStringList({"Location: Ivo Renn unknown", "Location: Kara Voss in Perimeter"}));
    QCOMPARE(texts(shown).last(), QStringLiteral("Kara Voss: Perimeter"));
    // Urlen is 1 jump from Perimeter but 2 from Jita, so the text shows that the new location is
    // used. Ivo Renn is no longer located, hence no "from".
    QCOMPARE(said(QStringLiteral("Scout"), QStringLiteral("Urlen +1")),
             QStringLiteral("Urlen, 1 jump"));
}

void tst_IntelWatch::mapThatDoesNotLoad()
{
    QVERIFY(write(karasLog, localLog(QStringLiteral("Kara Voss"), QStringLiteral("Jita"))));
    const QString missing = directory->filePath(QStringLiteral("no-map.tsv"));
    // Only the path is made, never the file, so loading has to fail.
    IntelWatch watch(nullptr, missing);
    QSignalSpy messages(&watch, &IntelWatch::message);
    watch.setRange(3);
    // The map is loaded when the range is set, not in the constructor: the spy was connected after
    // construction, and the message is there before any poll.
    QCOMPARE(messages.size(), 1);
    // Only the start is compared, as the reason after the path may differ between systems.
    QVERIFY2(texts(messages).first().startsWith(QStringLiteral("Failed to load the map: ") + missing
                                                + QStringLiteral(": ")),
             qPrintable(texts(messages).first()));
    // The locations are still told; no system is near.
    poll(watch);
    QTRY_COMPARE(messages.size(), 2);
    // Even Jita is "not on the map" when there is no map.
    QCOMPARE(texts(messages).last(), QStringLiteral("Location: Kara Voss in Jita, not on the map"));
    QCOMPARE(watch.textFor(u"Intel", line(QStringLiteral("Scout"), QStringLiteral("Jita +1")),
                           DistanceAlert::Clock::now()),
             QString());
}

void tst_IntelWatch::readsJumpBridges()
{
    QVERIFY(write(karasLog, localLog(QStringLiteral("Kara Voss"), QStringLiteral("1DQ1-A"))));
    const QString bridges = directory->filePath(QStringLiteral("jumpbridges.txt"));
    IntelWatch watch;
    // Set while the range is still off, so this alone reads nothing; the file is read once a range
    // is set.
    watch.setJumpBridgeFile(bridges);
    QSignalSpy messages(&watch, &IntelWatch::message);
    const auto said = [&](const QString &message) {
        return watch.textFor(u"Intel", line(QStringLiteral("Scout"), message),
                             DistanceAlert::Clock::now());
    };
    // Off, the file is not read.
    QVERIFY(write(QStringLiteral("jumpbridges.txt"),
                  "1DQ1-A \xc2\xbb 8QT-H4\nnot a bridge\n# comment\n"));
    watch.checkJumpBridges();
    QCOMPARE(messages.size(), 0);

    watch.setRange(2);
    poll(watch);
    // Two messages are about the bridge file and come first; the third is awaited because the
    // distance below needs the location from the log. The comment in the file is passed over
    // without a message, while the unreadable line is told with its number.
    QTRY_COMPARE(messages.size(), 3);
    QCOMPARE(texts(messages).first(2),
             QStringList({"Skipped line 2 of " + bridges + ": not a bridge",
                          "Jump bridges: 1 from " + bridges}));
    // The bridge makes 8QT-H4 a neighbour of 1DQ1-A, 1 jump away and so within range 2.
    QCOMPARE(said(QStringLiteral("8QT-H4 +1")), QStringLiteral("8QT-H4, 1 jump"));
    // Looked at again, unchanged: not read again.
    watch.checkJumpBridges();
    QCOMPARE(messages.size(), 3);

    QVERIFY(QFile::remove(bridges));
    watch.checkJumpBridges();
    // checkJumpBridges tells its result before it returns, so no waiting is needed here or below.
    QCOMPARE(texts(messages).last(), "Jump bridges: none, " + bridges + " is gone");
    QCOMPARE(said(QStringLiteral("8QT-H4 +2")), QString());
    // The other separator, with the ends swapped, is also read as one bridge. The file's return is
    // noticed although it was gone at the last look.
    QVERIFY(write(QStringLiteral("jumpbridges.txt"), "8QT-H4 <-> 1DQ1-A\n"));
    watch.checkJumpBridges();
    QCOMPARE(texts(messages).last(), "Jump bridges: 1 from " + bridges);
}

QTEST_GUILESS_MAIN(tst_IntelWatch)
#include "tst_intelwatch.moc"
