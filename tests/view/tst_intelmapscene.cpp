// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/intelwatch.h"
#include "logs/directorylisting.h"
#include "view/intelmapscene.h"
#include "view/systemitem.h"

#include "chatlogfixture.h"

#include <QFile>
#include <QGraphicsPathItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSimpleTextItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;
using Format = ChatLogFixture::Format;
using Clock = IntelMapScene::Clock;

// The file that the lines come from, which no test opens.
static const QString intelPath = QStringLiteral("/logs/Intel_20240315_184502_1.txt");

// Each test makes its own IntelWatch and scene, and shares with the others only the directory, the
// listing and the clock below, which init() replaces before each run. Kara's log in that directory
// is the link between locate() and jump(): the first starts it, the second adds to it.
class tst_IntelMapScene : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void noLocationSaysSo();
    void followsTheCharacter();
    void regionPicked();
    void reportsLightAndFade();
    void historyLightsByItsAge_data();
    void historyLightsByItsAge();
    void linesLightTheirSystems_data();
    void linesLightTheirSystems();
    void jumpBridgesAreDrawnAnew();
    void charactersAndRange();
    void systemMenu();
    void fills_data();
    void fills();

private:
    // Appends to the file in the test's directory, so a second call with the same name extends it.
    // False if the file cannot be opened or takes fewer bytes than given.
    bool write(const QString &name, const QByteArray &content) const;
    // A map shown beside Kara's Local log, which says she is in the system.
    void locate(IntelWatch &watch, const QString &system);
    // Needs locate() first: only that writes the start of the log, which names Kara, while this
    // adds one line to it.
    void jump(IntelWatch &watch, const QString &system);

    std::unique_ptr<QTemporaryDir> directory;
    DirectoryListing listing;
    // Tests that hand the scene a function returning this value move the scene's time by changing
    // it, with no real waiting.
    Clock::time_point now{1h};
};

// The time given to each poll, later on the same day than the stamps of all the lines that the
// tests write or take.
static const QDateTime evening(QDate(2024, 3, 15), QTime(20, 0), QTimeZone::utc());
static const QString karasLog = QStringLiteral("Local_20240315_184502_1111.txt");

// All three parts go into one call of arg(), which fills the places in one pass, so a message
// holding something like %1 would stay as it is.
static QString chat(const char *time, const QString &sender, const QString &message)
{
    return QStringLiteral("\uFEFF[ 2024.03.15 %1 ] %2 > %3")
            .arg(QString::fromLatin1(time), sender, message);
}

// Cuts off the U+FEFF that chat() puts first, so the line passed on begins at its bracket. Every
// entry bears the same time, 18:46:00, so of two entries only the place in the file tells which is
// later.
static QByteArray entered(const QString &system)
{
    return ChatLogFixture::line(Format::Client,
                                chat("18:46:00", QStringLiteral("EVE System"),
                                     QStringLiteral("Channel changed to Local : ") + system)
                                        .mid(1));
}

// The scene's systems by name.
static QHash<QString, SystemItem *> systems(const QGraphicsScene &scene)
{
    QHash<QString, SystemItem *> found;
    // items() gives everything in the scene, names and lines too; the cast yields null for
    // whatever is not a SystemItem. The pointers found still belong to the scene.
    for (QGraphicsItem *item : scene.items()) {
        if (auto *system = qgraphicsitem_cast<SystemItem *>(item))
            found.insert(system->data(0).toString(), system);
    }
    return found;
}

// Gives an empty string for a system that is drawn but not lit. One that is missing gets a text of
// its own, so that it cannot pass for an unlit one.
static QString stateOf(const QGraphicsScene &scene, const QString &system)
{
    const SystemItem *item = systems(scene).value(system);
    return item ? item->data(1).toString() : QStringLiteral("(not drawn)");
}

// Qt Test calls this before every test function and before every row of a data-driven one, so no
// row sees the files or the time of the row before.
void tst_IntelMapScene::init()
{
    // Replacing the pointer deletes the former QTemporaryDir, which removes its directory and the
    // logs in it.
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    listing = DirectoryListing();
    now = Clock::time_point(1h);
}

bool tst_IntelMapScene::write(const QString &name, const QByteArray &content) const
{
    QFile file(directory->filePath(name));
    // Append creates the file if it is not there. Comparing the count with the size catches a
    // short write as well as the -1 of a failed one.
    return file.open(QIODevice::Append) && file.write(content) == content.size();
}

// A check that fails in here returns from this helper only, and the calling test runs on, though
// it is marked as failed. The watch must have no other location yet, as exactly one is expected at
// the end.
void tst_IntelMapScene::locate(IntelWatch &watch, const QString &system)
{
    QVERIFY(write(karasLog,
                  ChatLogFixture::fileStart(Format::Client, QStringLiteral("Local"),
                                            QStringLiteral("Kara Voss"))
                          + entered(system)));
    watch.setMapShown(true);
    listing.refresh(directory->path(), DirectoryListing::Unwatched);
    watch.poll(listing, evening);
    // Runs the event loop until the location is there, so it may also arrive after poll() has
    // returned.
    QTRY_COMPARE(watch.locations().all().size(), 1);
}

void tst_IntelMapScene::jump(IntelWatch &watch, const QString &system)
{
    QVERIFY(write(karasLog, entered(system)));
    // locate() has refreshed this same listing before, so it is invalidated first, for the refresh
    // to take in the line just added.
    listing.invalidate();
    listing.refresh(directory->path(), DirectoryListing::Unwatched);
    watch.poll(listing, evening);
    // Unlike locate(), this does not wait: the new location must be in place when poll() returns.
    // Others may be placed too, so any match will do.
    const QList<Locations::Location> located = watch.locations().all();
    QVERIFY(std::any_of(located.cbegin(), located.cend(), [&](const auto &location) {
        return location.character == u"Kara Voss" && location.system == system;
    }));
}

void tst_IntelMapScene::noLocationSaysSo()
{
    IntelWatch watch;
    watch.setMapShown(true);
    IntelMapScene scene(watch);
    QCOMPARE(scene.shownRegion(), QString());
    QVERIFY(systems(scene).isEmpty());
    QStringList texts;
    for (const QGraphicsItem *item : scene.items()) {
        if (const auto *text = qgraphicsitem_cast<const QGraphicsSimpleTextItem *>(item))
            texts.append(text->text());
    }
    // The whole list is compared, so a second text beside the notice, such as a leftover label,
    // fails the test too.
    QCOMPARE(texts, QStringList{IntelMapScene::noLocationText});
    QVERIFY(scene.sceneRect().contains(QPointF(0, 0)));
}

// The map follows the character whose location changed last, from region to region.
void tst_IntelMapScene::followsTheCharacter()
{
    IntelWatch watch;
    IntelMapScene scene(watch);
    // The scene and the spy both exist before Kara is placed, so the scene has to learn of her
    // from the watch's changes, not from its state at construction.
    QSignalSpy drawn(&scene, &IntelMapScene::drawingChanged);
    locate(watch, QStringLiteral("Jita"));
    QCOMPARE(scene.shownRegion(), QStringLiteral("The Forge"));
    const QHash<QString, SystemItem *> forge = systems(scene);
    // The Forge's systems, and Lonetrek's Sobaseki beyond Jita's gate.
    QVERIFY(forge.contains(QStringLiteral("Jita")) && forge.contains(QStringLiteral("Perimeter")));
    QVERIFY(forge.contains(QStringLiteral("Sobaseki")));
    QVERIFY(!forge.contains(QStringLiteral("Amarr")));
    // The hash holds one entry per name, so equal sizes mean that each box of the drawing has its
    // item and that no two items share a name.
    QCOMPARE(forge.size(), watch.regionLayout().drawing(QStringLiteral("The Forge"))->boxes.size());
    // Counted only now, so it does not matter how many drawings the first placing took.
    const qsizetype drawings = drawn.size();
    // Perimeter is on the drawing already shown, so the move must not draw anew.
    jump(watch, QStringLiteral("Perimeter"));
    QCOMPARE(drawn.size(), drawings);
    jump(watch, QStringLiteral("Jita"));
    // Sobaseki was drawn on The Forge's map as well, but its own region is Lonetrek, so this move
    // changes the map. It is the one drawing added; the step back to Jita adds none.
    jump(watch, QStringLiteral("Sobaseki"));
    QCOMPARE(scene.shownRegion(), QStringLiteral("Lonetrek"));
    QCOMPARE(drawn.size(), drawings + 1);
    // Into a wormhole: the map stays where she was.
    jump(watch, QStringLiteral("J123456"));
    QCOMPARE(scene.shownRegion(), QStringLiteral("Lonetrek"));
    // Another character placed, then the first one's location lost: the map follows the other.
    watch.setLocationByHand(QStringLiteral("Ivo Renn"), QStringLiteral("1DQ1-A"));
    QCOMPARE(scene.shownRegion(), QStringLiteral("Delve"));
    // Makes Kara the last to have moved, so the map leaves Delve. Without this step, finding Delve
    // after her log is gone would prove nothing.
    jump(watch, QStringLiteral("Jita"));
    QCOMPARE(scene.shownRegion(), QStringLiteral("The Forge"));
    QVERIFY(QFile::remove(directory->filePath(karasLog)));
    listing.invalidate();
    listing.refresh(directory->path(), DirectoryListing::Unwatched);
    watch.poll(listing, evening);
    QCOMPARE(watch.locations().all().size(), 1);
    QCOMPARE(scene.shownRegion(), QStringLiteral("Delve"));
}

void tst_IntelMapScene::regionPicked()
{
    IntelWatch watch;
    IntelMapScene scene(watch);
    locate(watch, QStringLiteral("Jita"));
    scene.setRegion(QStringLiteral("Delve"));
    QCOMPARE(scene.shownRegion(), QStringLiteral("Delve"));
    QVERIFY(systems(scene).contains(QStringLiteral("1DQ1-A")));
    // A pick stays while the character moves.
    jump(watch, QStringLiteral("Sobaseki"));
    QCOMPARE(scene.shownRegion(), QStringLiteral("Delve"));
    // An empty name ends the pick. The map goes at once to Lonetrek, where she moved while Delve
    // was held, without waiting for another move.
    scene.setRegion(QString());
    QCOMPARE(scene.shownRegion(), QStringLiteral("Lonetrek"));
}

// A report lights a system red and a clear green, both fading over ten minutes; a question
// changes nothing; no timer runs once nothing fades.
void tst_IntelMapScene::reportsLightAndFade()
{
    IntelWatch watch;
    // The function reads the member at each call, so adding to it ages the reports that the scene
    // shows.
    IntelMapScene scene(watch, nullptr, [this] { return now; });
    locate(watch, QStringLiteral("Jita"));
    QVERIFY(!scene.isRefreshing());
    // The last two arguments mark the line as new, not held in the file before, and give the time
    // at which it is taken. Fading runs by that time, not by the stamp in the text.
    const auto say = [&](const char *time, const char *message) {
        watch.take(QStringLiteral("Intel"), intelPath,
                   chat(time, QStringLiteral("Scout"), QString::fromUtf8(message)), false, now);
    };
    say("18:47:00", "Perimeter +3");
    QCOMPARE(stateOf(scene, QStringLiteral("Perimeter")), QStringLiteral("reported"));
    QCOMPARE(stateOf(scene, QStringLiteral("Jita")), QString());
    QVERIFY(scene.isRefreshing());
    // Ten seconds after the report, a question about the same system. The tool tip checked below
    // must hold the report and the clear only.
    say("18:47:10", "anyone in Perimeter?");
    now += 4min;
    say("18:51:00", "Perimeter clr");
    say("18:51:05", "Urlen 2x loki");
    QCOMPARE(stateOf(scene, QStringLiteral("Perimeter")), QStringLiteral("cleared"));
    QCOMPARE(stateOf(scene, QStringLiteral("Urlen")), QStringLiteral("reported"));
    // Newest line first. The question of 18:47:10 is absent, so it was not kept as a report.
    QCOMPARE(systems(scene).value(QStringLiteral("Perimeter"))->toolTip(),
             QStringLiteral("18:51:00 Scout > Perimeter clr\n18:47:00 Scout > Perimeter +3"));
    // The timer refreshes the ages; ten minutes after the last line, nothing is lit, and the
    // timer stops.
    now += 11min;
    // The real timer has to fire once before the scene notices the changed time, so the wait is
    // one full interval and two seconds more.
    const int refresh = int(std::chrono::milliseconds(IntelMapScene::refreshInterval).count());
    QTRY_VERIFY_WITH_TIMEOUT(!scene.isRefreshing(), refresh + 2000);
    QCOMPARE(stateOf(scene, QStringLiteral("Perimeter")), QString());
    QCOMPARE(stateOf(scene, QStringLiteral("Urlen")), QString());
}

// What a channel's file held lights the map by the age of its lines against its newest line, and
// by how long ago the file was last written.
void tst_IntelMapScene::historyLightsByItsAge_data()
{
    QTest::addColumn<int>("writtenSecondsAgo");
    QTest::addColumn<QStringList>("lit");
    // Against the newest line, of 19:00:00, Maurasi's is 30 seconds old, Jita's one minute,
    // Perimeter's five minutes and Urlen's two hours. Only Urlen's is past the ten minutes.
    QTest::newRow("written just now")
            << 0 << QStringList{"Jita=reported", "Maurasi=cleared", "Perimeter=reported"};
    // The 360 seconds are added to each age: Jita's line is then 7 minutes old and Maurasi's 6.5,
    // but Perimeter's is 11 and has gone out.
    QTest::newRow("written six minutes ago")
            << 360 << QStringList{"Jita=reported", "Maurasi=cleared"};
    // A channel not written since the morning: its newest lines are hours old.
    QTest::newRow("written this morning") << 9 * 3600 << QStringList();
    // A PC's clock set back under the file: no older than its lines make it.
    QTest::newRow("written in the future")
            << -3600 << QStringList{"Jita=reported", "Maurasi=cleared", "Perimeter=reported"};
}

void tst_IntelMapScene::historyLightsByItsAge()
{
    QFETCH(int, writtenSecondsAgo);
    QFETCH(QStringList, lit);

    IntelWatch watch;
    IntelMapScene scene(watch, nullptr, [this] { return now; });
    locate(watch, QStringLiteral("Jita"));
    // The PC's clock at an hour that the game's lines do not share.
    const QDateTime pcNow(QDate(2030, 1, 1), QTime(3, 0), QTimeZone::utc());
    // Names no system, so it lights nothing and serves only as the line from which the ages of the
    // others are counted.
    const QString newest = chat("19:00:00", QStringLiteral("Scout"), QStringLiteral("o7"));
    // Comes before the held lines, since it gives the watch what their ages are worked out from:
    // the file's newest line, when the file was written, and the present by both clocks.
    watch.historyRead(intelPath, newest, pcNow.addSecs(-writtenSecondsAgo), pcNow, now);
    const auto held = [&](const char *time, const char *message) {
        watch.take(QStringLiteral("Intel"), intelPath,
                   chat(time, QStringLiteral("Scout"), QString::fromUtf8(message)), true, now);
    };
    held("17:00:00", "Urlen +5");
    held("18:55:00", "Perimeter +1");
    held("18:59:30", "Maurasi clr");
    held("18:59:00", "Jita nv");
    QStringList states;
    for (const QString &system : QStringList{"Jita", "Maurasi", "Perimeter", "Urlen"}) {
        if (!stateOf(scene, system).isEmpty())
            states.append(system + u'=' + stateOf(scene, system));
    }
    QCOMPARE(states, lit);
    // Perimeter's line is five minutes old in this row, half of the ten minutes, hence 0.5. In the
    // other rows the time since the file was written would change the figure or put the system
    // out.
    if (writtenSecondsAgo == 0) {
        const int perimeter = watch.starMap().indexOfName(u"Perimeter");
        QCOMPARE(watch.reports().fade(perimeter, now), 0.5);
    }
    // The clock of another channel's file plays no part.
    watch.take(QStringLiteral("Corp"), QStringLiteral("/logs/Corp_20240315_184502_1.txt"),
               chat("18:59:00", QStringLiteral("Scout"), "Amarr +1"), true, now);
    // No historyRead() was called for this path, so its held line has nothing to be dated by and
    // must leave no report. The reports are asked directly, as Amarr is not on the map shown.
    QCOMPARE(watch.reports().recent(watch.starMap().indexOfName(u"Amarr")).size(), 0);
}

// Every line that names a system lights it, the player's own reports too, whatever the range.
void tst_IntelMapScene::linesLightTheirSystems_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("lit");
    QTest::newRow("a clear and a report") << "Scout"
                                          << "Sobaseki clr, Perimeter +3"
                                          << QStringList{"Perimeter=reported", "Sobaseki=cleared"};
    // The sender is the very character that locate() places.
    QTest::newRow("one's own report") << "Kara Voss"
                                      << "Urlen +5" << QStringList{"Urlen=reported"};
    QTest::newRow("a question") << "Scout"
                                << "Urlen?" << QStringList();
    // With the range off, a short form counts among the systems the map shows.
    QTest::newRow("a short form of the region") << "Scout"
                                                << "niya +2" << QStringList{"Niyabainen=reported"};
    // Two systems on the map fit this form, so neither is lit.
    QTest::newRow("a short form that fits two there") << "Scout"
                                                      << "akk +2" << QStringList();
    QTest::newRow("a short form of elsewhere") << "Scout"
                                               << "1dq +5" << QStringList();
}

void tst_IntelMapScene::linesLightTheirSystems()
{
    QFETCH(QString, sender);
    QFETCH(QString, message);
    QFETCH(QStringList, lit);

    IntelWatch watch;
    IntelMapScene scene(watch, nullptr, [this] { return now; });
    locate(watch, QStringLiteral("Jita"));
    // Tells the watch which region's systems a short form may stand for; the rows with short forms
    // depend on it.
    watch.setShownRegion(scene.shownRegion());
    watch.take(QStringLiteral("Intel"), intelPath, chat("18:50:00", sender, message), false, now);
    QStringList states;
    // The hash from systems() is a temporary, which the range takes over and keeps alive for the
    // loop. Its order is arbitrary, so the states are sorted before they are compared.
    for (auto [name, item] : systems(scene).asKeyValueRange()) {
        if (!item->data(1).toString().isEmpty())
            states.append(name + u'=' + item->data(1).toString());
    }
    states.sort();
    QCOMPARE(states, lit);
}

// A list of jump bridges that changes while the map shows is drawn anew.
void tst_IntelMapScene::jumpBridgesAreDrawnAnew()
{
    // The file does not exist yet when the watch is given its path; it is written only once the
    // map shows.
    const QString bridges = directory->filePath(QStringLiteral("jumpbridges.txt"));
    IntelWatch watch;
    watch.setJumpBridgeFile(bridges);
    IntelMapScene scene(watch);
    locate(watch, QStringLiteral("Jita"));
    // Counts the points of the first dashed path: a line adds two, its start and its end. With no
    // dashed item at all the result is -1, so 0 means that the item is there but empty.
    const auto dashed = [&] {
        for (const QGraphicsItem *item : scene.items()) {
            if (const auto *path = qgraphicsitem_cast<const QGraphicsPathItem *>(item);
                path && path->pen().style() == Qt::DashLine)
                return path->path().elementCount();
        }
        return -1;
    };
    QCOMPARE(dashed(), 0);
    QVERIFY(write(QStringLiteral("jumpbridges.txt"), "Jita <-> Perimeter\nJita <-> Amarr\n"));
    // Kara is in Jita already, so the region stays the same; the call is made for its poll, after
    // which the new bridges must be drawn.
    jump(watch, QStringLiteral("Jita"));
    // One line of two points: Amarr is not on the map of The Forge.
    QCOMPARE(dashed(), 2);
}

void tst_IntelMapScene::charactersAndRange()
{
    IntelWatch watch;
    IntelMapScene scene(watch);
    locate(watch, QStringLiteral("Jita"));
    watch.setRange(1);
    QVERIFY(watch.withinRange().contains(watch.starMap().indexOfName(u"Perimeter")));
    watch.setLocationByHand(QStringLiteral("Ivo Renn"), QStringLiteral("Jita"));
    const SystemItem *jita = systems(scene).value(QStringLiteral("Jita"));
    // The names stand under the box.
    QVERIFY(jita->boundingRect().bottom() > 12);
    QCOMPARE(watch.locations().all().size(), 2);
    // Turning the range off empties the set but leaves the characters placed, so the map still
    // shows their region.
    watch.setRange(CharacterReach::off);
    QVERIFY(watch.withinRange().isEmpty());
    QCOMPARE(scene.shownRegion(), QStringLiteral("The Forge"));
}

void tst_IntelMapScene::systemMenu()
{
    IntelWatch watch;
    IntelMapScene scene(watch);
    locate(watch, QStringLiteral("Jita"));
    QSignalSpy asked(&scene, &IntelMapScene::systemMenuRequested);
    const SystemItem *perimeter = systems(scene).value(QStringLiteral("Perimeter"));
    // The event goes straight to the scene, with no view. The scene position picks the system, and
    // the screen position is only passed on, for the menu to open there.
    QGraphicsSceneContextMenuEvent click(QEvent::GraphicsSceneContextMenu);
    click.setScenePos(perimeter->scenePos());
    click.setScreenPos(QPoint(40, 50));
    QCoreApplication::sendEvent(&scene, &click);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().at(0).toInt(), perimeter->system());
    QCOMPARE(asked.first().at(1).toPoint(), QPoint(40, 50));
    // Empty space asks for nothing.
    click.setScenePos(scene.sceneRect().topLeft());
    QCoreApplication::sendEvent(&scene, &click);
    // The same event, moved to the corner of the scene, must leave the count at one.
    QCOMPARE(asked.size(), 1);
}

void tst_IntelMapScene::fills_data()
{
    QTest::addColumn<int>("state");
    // Runs from 0, just lit, to 1, wholly faded.
    QTest::addColumn<double>("fade");
    QTest::addColumn<bool>("within");
    QTest::addColumn<QColor>("fill");
    const QColor usual(0xf4, 0xf4, 0xf4);
    const auto row = [](const char *name, SystemReports::State state, double fade, bool within,
                        const QColor &fill) {
        QTest::newRow(name) << int(state) << fade << within << fill;
    };
    row("nothing", SystemReports::State::None, 1, false, usual);
    row("within range", SystemReports::State::None, 1, true, QColor(0xd6, 0xe6, 0xff));
    row("a report, new", SystemReports::State::Reported, 0, false, QColor(0xe8, 0x30, 0x30));
    // A report goes from red through orange at one third and yellow at two thirds to the usual
    // fill.
    row("a report, a third faded", SystemReports::State::Reported, 1.0 / 3, false,
        QColor(0xf0, 0x8c, 0x1e));
    row("a report, two thirds faded", SystemReports::State::Reported, 2.0 / 3, false,
        QColor(0xf0, 0xd8, 0x3c));
    row("a report, faded", SystemReports::State::Reported, 1, false, usual);
    // A fresh clear covers the colour for being within range; once faded, as in the next row, that
    // colour comes back rather than the usual one.
    row("a clear, new", SystemReports::State::Cleared, 0, true, QColor(0x3c, 0xb4, 0x4b));
    row("a clear, faded", SystemReports::State::Cleared, 1, true, QColor(0xd6, 0xe6, 0xff));
}

void tst_IntelMapScene::fills()
{
    QFETCH(int, state);
    QFETCH(double, fade);
    QFETCH(bool, within);
    QFETCH(QColor, fill);
    // The colours are compared by rgb(), in 8 bits a channel, as QColor's own comparison also
    // tells apart equal colours that are stored differently.
    QCOMPARE(SystemItem::fillOf(SystemReports::State(state), fade, within).rgb(), fill.rgb());
    // High, low and null security as the game shows them, 0.04 as 0.1.
    QCOMPARE(SystemItem::securityColour(0.9459).rgb(), QColor(0x48, 0xf0, 0xc0).rgb());
    QCOMPARE(SystemItem::securityColour(0.04).rgb(), QColor(0xd7, 0x30, 0x00).rgb());
    QCOMPARE(SystemItem::securityColour(-0.4).rgb(), QColor(0xf0, 0x00, 0x00).rgb());
}

QTEST_MAIN(tst_IntelMapScene)
#include "tst_intelmapscene.moc"
