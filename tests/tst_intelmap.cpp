// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"
#include "speech/alertspeech.h"

#include "chatlogfixture.h"
#include "testsandbox.h"
#include "windowprobe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsView>
#include <QJsonArray>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

using Format = ChatLogFixture::Format;

// The intel map as the window shows it: from the View menu, beside the channels, and remembered.
class tst_IntelMap : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shownMapReadsLocations();
    void reportsLightTheMap();
    void morningsFileLightsNothing();
    void locationSetByHand();
    void shownMapIsRemembered();

private:
    // A shown window, its map shown from the View menu.
    void showMap(MainWindow &window);
    void writeLocal(const QByteArray &lines);
    void report(MainWindow &window, const char *time, const char *message);

    std::unique_ptr<TestSandbox> sandbox;
    QString localFile;
};

static const QString intelFile = QStringLiteral("Intel_20240315_184502_1111.txt");

static QByteArray chat(const char *time, const char *sender, const QString &message)
{
    return ChatLogFixture::line(
            Format::Client,
            QStringLiteral("[ 2024.03.15 %1 ] %2 > %3")
                    .arg(QString::fromLatin1(time), QString::fromLatin1(sender), message));
}

static QByteArray entered(const char *system)
{
    return chat("18:46:00", "EVE System",
                QStringLiteral("Channel changed to Local : ") + QString::fromLatin1(system));
}

// The map's systems, "name=state", that have a state.
static QStringList lit(const MainWindow &window)
{
    QStringList states;
    const auto *view = window.findChild<QGraphicsView *>(QStringLiteral("graphicsViewMap"));
    for (const QJsonValue item : WindowProbe::sceneItems(view->scene())) {
        if (!item[1].toString().isEmpty())
            states.append(item[0].toString() + u'=' + item[1].toString());
    }
    return states;
}

static QString locationsShown(const MainWindow &window)
{
    return window.findChild<QLabel *>(QStringLiteral("labelLocations"))->text();
}

void tst_IntelMap::init()
{
    sandbox = std::make_unique<TestSandbox>();
    QVERIFY(sandbox->isValid());
    QVERIFY(sandbox->makeChatLogDirectory());
    // Today's session, so that no downtime has ended it.
    localFile = QStringLiteral("Local_")
            + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd_HHmmss")
            + QStringLiteral("_1111.txt");
}

void tst_IntelMap::cleanup()
{
    sandbox.reset();
}

void tst_IntelMap::showMap(MainWindow &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *map = window.findChild<QDockWidget *>(QStringLiteral("dockWidgetMap"));
    // Once the window has painted, the View menu's entry shows it.
    QTRY_VERIFY(window.findChild<AlertSpeech *>()->state() != AlertSpeech::Off);
    map->toggleViewAction()->trigger();
    QVERIFY(map->isVisible());
}

void tst_IntelMap::writeLocal(const QByteArray &lines)
{
    QVERIFY(sandbox->appendChatLog(localFile,
                                   ChatLogFixture::fileStart(Format::Client,
                                                             QStringLiteral("Local"),
                                                             QStringLiteral("Kara Voss"))
                                           + lines));
}

void tst_IntelMap::report(MainWindow &window, const char *time, const char *message)
{
    QVERIFY(sandbox->appendChatLog(intelFile, chat(time, "Scout", QString::fromUtf8(message))));
    QVERIFY(WindowProbe::poll(&window));
    // As between two polls a second apart, what the poll gave speech is said before the next.
    sandbox->spokenTexts(window.findChild<AlertSpeech *>());
}

// The map needs no range: shown, it reads where the characters are; hidden again, nothing runs.
void tst_IntelMap::shownMapReadsLocations()
{
    writeLocal(entered("Jita"));
    MainWindow window(sandbox->chatLogs());
    showMap(window);
    QTRY_COMPARE(locationsShown(window), QStringLiteral("Kara Voss: Jita"));
    QVERIFY(WindowProbe::logMessages(&window).contains(
            QStringLiteral("Location: Kara Voss in Jita")));
    const auto *view = window.findChild<QGraphicsView *>(QStringLiteral("graphicsViewMap"));
    QTRY_VERIFY(WindowProbe::sceneItems(view->scene()).contains(QJsonArray{"Jita", "", ""}));
    auto *regions = window.findChild<QComboBox *>(QStringLiteral("comboBoxMapRegion"));
    QCOMPARE(regions->count(), 70);
    QCOMPARE(regions->itemText(1), QStringLiteral("A821-A"));
    QCOMPARE(window.findChild<QSpinBox *>(QStringLiteral("spinBoxAlertJumps"))->text(),
             QStringLiteral("Off"));

    window.findChild<QDockWidget *>(QStringLiteral("dockWidgetMap"))->toggleViewAction()->trigger();
    QCOMPARE(locationsShown(window), QString());
}

// Whatever the range and Start, a line that names a system lights it; the lines the channel's file
// held light it by their age against its newest line.
void tst_IntelMap::reportsLightTheMap()
{
    writeLocal(entered("Jita"));
    QVERIFY(sandbox->writeChatLog(
            intelFile,
            ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel"))
                    + chat("16:00:00", "Scout", QStringLiteral("Urlen +5"))
                    + chat("18:40:00", "Scout", QStringLiteral("Maurasi 2x loki"))
                    + chat("18:45:00", "Scout", QStringLiteral("o7"))));
    MainWindow window(sandbox->chatLogs());
    showMap(window);
    QTRY_COMPARE(locationsShown(window), QStringLiteral("Kara Voss: Jita"));
    QVERIFY(WindowProbe::addChannel(&window, QStringLiteral("Intel")));
    QVERIFY(WindowProbe::poll(&window));
    QTRY_COMPARE(lit(window), QStringList{"Maurasi=reported"});
    report(window, "18:46:00", "Perimeter +2");
    report(window, "18:46:10", "Perimeter?");
    QCOMPARE(lit(window), QStringList({"Maurasi=reported", "Perimeter=reported"}));
    report(window, "18:47:00", "Maurasi clr");
    QCOMPARE(lit(window), QStringList({"Maurasi=cleared", "Perimeter=reported"}));
    // A clear and a report in one line; the player's own report.
    report(window, "18:47:30", "Perimeter clr, Urlen +3");
    QCOMPARE(lit(window), QStringList({"Maurasi=cleared", "Perimeter=cleared", "Urlen=reported"}));
    QVERIFY(sandbox->appendChatLog(intelFile, chat("18:48:00", "Kara Voss", "Sobaseki +5")));
    QVERIFY(WindowProbe::poll(&window));
    QCOMPARE(lit(window),
             QStringList({"Maurasi=cleared", "Perimeter=cleared", "Sobaseki=reported",
                          "Urlen=reported"}));
    const auto *view = window.findChild<QGraphicsView *>(QStringLiteral("graphicsViewMap"));
    QVERIFY(WindowProbe::sceneItems(view->scene())
                    .contains(QJsonArray{"Maurasi", "cleared",
                                         "18:47:00 Scout > Maurasi clr\n"
                                         "18:40:00 Scout > Maurasi 2x loki"}));
    // Nothing was spoken: Start is not ticked, and the range is off.
    QCOMPARE(sandbox->spokenTexts(window.findChild<AlertSpeech *>()), QStringList());
}

// A channel not written to since the morning: its newest lines are hours old, however close they
// are to each other, and none of them lights the map.
void tst_IntelMap::morningsFileLightsNothing()
{
    writeLocal(entered("Jita"));
    QVERIFY(sandbox->writeChatLog(intelFile,
                                  ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel"))
                                          + chat("08:10:00", "Scout", QStringLiteral("Urlen +5"))
                                          + chat("08:12:00", "Scout", QStringLiteral("o7"))));
    {
        QFile file(sandbox->chatLogPath() + u'/' + intelFile);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-9 * 3600),
                                 QFileDevice::FileModificationTime));
    }
    MainWindow window(sandbox->chatLogs());
    showMap(window);
    QTRY_COMPARE(locationsShown(window), QStringLiteral("Kara Voss: Jita"));
    QVERIFY(WindowProbe::addChannel(&window, QStringLiteral("Intel")));
    QVERIFY(WindowProbe::poll(&window));
    QTRY_VERIFY(WindowProbe::logMessages(&window).contains(
            QStringLiteral("New content in Intel: ")
            + ChatLogFixture::readLine(Format::Client,
                                       QStringLiteral("[ 2024.03.15 08:12:00 ] Scout > o7"))));
    QCOMPARE(lit(window), QStringList());
    // What comes now lights it.
    report(window, "17:15:00", "Urlen +1");
    QCOMPARE(lit(window), QStringList{"Urlen=reported"});
}

// For a client whose logs tell nothing: a system's menu places a character, who is then measured
// from there, until the character's Local log names a system. "me", placed before any log names a
// character, passes to the first one named.
void tst_IntelMap::locationSetByHand()
{
    QVERIFY(sandbox->writeChatLog(
            intelFile, ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel"))));
    MainWindow window(sandbox->chatLogs());
    window.findChild<QCheckBox *>(QStringLiteral("checkBoxAlertOn"))->setChecked(true);
    window.findChild<QSpinBox *>(QStringLiteral("spinBoxAlertJumps"))->setValue(1);
    showMap(window);
    QVERIFY(WindowProbe::addChannel(&window, QStringLiteral("Intel")));
    QVERIFY(WindowProbe::poll(&window));
    auto *view = window.findChild<QGraphicsView *>(QStringLiteral("graphicsViewMap"));
    auto *regions = window.findChild<QComboBox *>(QStringLiteral("comboBoxMapRegion"));
    regions->setCurrentText(QStringLiteral("The Forge"));
    QVERIFY(WindowProbe::chooseFromItemMenu(view, QStringLiteral("Jita"),
                                            QStringLiteral("Set me here")));
    QCOMPARE(locationsShown(window), QStringLiteral("me: Jita"));
    QVERIFY(WindowProbe::logMessages(&window).contains(
            QStringLiteral("Location: me in Jita, set by hand")));
    report(window, "18:47:00", "Perimeter +1");

    // Kara's client starts, and its Local log says nothing yet: she is where "me" was, and can be
    // placed by hand in turn.
    writeLocal(QByteArray());
    QVERIFY(WindowProbe::poll(&window));
    QTRY_COMPARE(locationsShown(window), QStringLiteral("Kara Voss: Jita"));
    QVERIFY(!WindowProbe::chooseFromItemMenu(view, QStringLiteral("Sobaseki"),
                                             QStringLiteral("Set me here")));
    QVERIFY(WindowProbe::chooseFromItemMenu(view, QStringLiteral("Sobaseki"),
                                            QStringLiteral("Set Kara Voss here")));
    QCOMPARE(locationsShown(window), QStringLiteral("Kara Voss: Sobaseki"));
    QVERIFY(sandbox->appendChatLog(localFile, entered("Perimeter")));
    QVERIFY(WindowProbe::poll(&window));
    QTRY_COMPARE(locationsShown(window), QStringLiteral("Kara Voss: Perimeter"));
    report(window, "18:48:00", "Jita +2");
    QCOMPARE(sandbox->spokenTexts(window.findChild<AlertSpeech *>()),
             QStringList({QStringLiteral("Perimeter, 1 jump, 1 hostile"),
                          QStringLiteral("Jita, 1 jump, 2 hostiles")}));
}

// The map shown, and the window sized for it, stay so at the next start. The size fits the
// offscreen platform's screen, to which newer Qt fits a restored window.
void tst_IntelMap::shownMapIsRemembered()
{
    const QSize size(700, 500);
    {
        MainWindow window(sandbox->chatLogs());
        showMap(window);
        window.resize(size);
        QTRY_COMPARE(window.size(), size);
    }
    MainWindow window(sandbox->chatLogs());
    QVERIFY(!window.findChild<QDockWidget *>(QStringLiteral("dockWidgetMap"))->isHidden());
    QCOMPARE(window.size(), size);
}

QTEST_MAIN(tst_IntelMap)
#include "tst_intelmap.moc"
