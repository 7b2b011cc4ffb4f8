// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "alarmsdialog.h"
#include "chatlogfixture.h"
#include "mainwindow.h"
#include "speech/alertspeech.h"
#include "testsandbox.h"
#include "windowprobe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

using Format = ChatLogFixture::Format;

// Settings > Alarms… as a player uses it: the rows and the voice changed with the keyboard and
// the mouse, kept in the settings file, heard at the next alert and shown again after a restart.
class tst_AlarmsDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void changesAreKeptAndHeard();
    void cancelKeepsWhatWas();
    void playButtonsSoundTheRow();

private:
    // A shown window whose speech is ready, watching Intel with Start ticked and a range of 5.
    void showWindow(MainWindow &window);
    AlarmsDialog *openDialog(MainWindow &window);
    void report(MainWindow &window, const char *message);
    static void choose(QComboBox *box, const QString &data);
    static QString settingsValue(const char *key);

    std::unique_ptr<TestSandbox> sandbox;
};

static const QString intelFile = QStringLiteral("Intel_20240315_184502_1111.txt");

template<typename T> static T *child(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

void tst_AlarmsDialog::init()
{
    sandbox = std::make_unique<TestSandbox>();
    QVERIFY(sandbox->isValid());
    QVERIFY(sandbox->makeChatLogDirectory());
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), QByteArray()));
    const QString today = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd_HHmmss");
    QVERIFY(sandbox->writeChatLog(
            QStringLiteral("Local_") + today + QStringLiteral("_1111.txt"),
            ChatLogFixture::fileStart(Format::Client, QStringLiteral("Local"),
                                      QStringLiteral("Kara Voss"))
                    + ChatLogFixture::line(Format::Client,
                                           QStringLiteral("[ 2024.03.15 18:46:00 ] EVE System > "
                                                          "Channel changed to Local : Jita"))));
    QVERIFY(sandbox->writeChatLog(
            intelFile, ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel"))));
}

void tst_AlarmsDialog::cleanup()
{
    sandbox.reset();
}

void tst_AlarmsDialog::showWindow(MainWindow &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.findChild<AlertSpeech *>()->state(), AlertSpeech::Ready);
    child<QCheckBox>(&window, "checkBoxAlertOn")->setChecked(true);
    child<QSpinBox>(&window, "spinBoxAlertJumps")->setValue(5);
    QVERIFY(WindowProbe::addChannel(&window, QStringLiteral("Intel")));
    QVERIFY(WindowProbe::poll(&window));
}

AlarmsDialog *tst_AlarmsDialog::openDialog(MainWindow &window)
{
    child<QAction>(&window, "actionAlarms")->trigger();
    auto *dialog = window.findChild<AlarmsDialog *>(QStringLiteral("dialogAlarms"));
    if (!dialog || !QTest::qWaitForWindowExposed(dialog))
        qFatal("the dialog did not show");
    // The engine has listed its languages.
    if (!QTest::qWaitFor([&] { return child<QComboBox>(dialog, "comboBoxLanguage")->count() > 1; }))
        qFatal("the dialog got no languages");
    return dialog;
}

void tst_AlarmsDialog::report(MainWindow &window, const char *message)
{
    QVERIFY(sandbox->appendChatLog(
            intelFile,
            ChatLogFixture::line(Format::Client,
                                 QStringLiteral("[ 2024.03.15 18:47:00 ] Scout > ")
                                         + QString::fromUtf8(message))));
    QVERIFY(WindowProbe::poll(&window));
    sandbox->spokenTexts(window.findChild<AlertSpeech *>());
}

// Picks the entry with the data by the keyboard, as a player steps through a closed box.
void tst_AlarmsDialog::choose(QComboBox *box, const QString &data)
{
    const int wanted = box->findData(data);
    if (wanted < 0)
        qFatal("no %s in %s", qPrintable(data), qPrintable(box->objectName()));
    box->setFocus();
    while (box->currentIndex() != wanted)
        QTest::keyClick(box, box->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
}

QString tst_AlarmsDialog::settingsValue(const char *key)
{
    QSettings settings(QSettings::defaultFormat(), QSettings::UserScope,
                       QStringLiteral("chatlog-sentinel"), QStringLiteral("chatlog-sentinel"));
    return settings.value(QLatin1String(key)).toString();
}

void tst_AlarmsDialog::changesAreKeptAndHeard()
{
    {
        MainWindow window(sandbox->chatLogs());
        showWindow(window);
        AlarmsDialog *dialog = openDialog(window);
        // The rows, as a first start has them.
        QCOMPARE(child<QComboBox>(dialog, "comboBoxSound0")->currentData().toString(),
                 QStringLiteral("alarm"));
        QCOMPARE(child<QComboBox>(dialog, "comboBoxSound10")->currentData().toString(), QString());
        QVERIFY(child<QCheckBox>(dialog, "checkBoxSpeak10")->isChecked());
        QCOMPARE(child<QComboBox>(dialog, "comboBoxSoundList")->currentData().toString(),
                 QString());
        QCOMPARE(child<QDoubleSpinBox>(dialog, "doubleSpinBoxRate")->text(),
                 QStringLiteral("Default"));

        choose(child<QComboBox>(dialog, "comboBoxSound1"), QString());
        choose(child<QComboBox>(dialog, "comboBoxSound3"), QStringLiteral("siren"));
        auto *volume = child<QSpinBox>(dialog, "spinBoxVolume3");
        volume->setFocus();
        volume->selectAll();
        QTest::keyClicks(volume, "40");
        QTest::mouseClick(child<QCheckBox>(dialog, "checkBoxSpeak2"), Qt::LeftButton);
        choose(child<QComboBox>(dialog, "comboBoxLanguage"), QStringLiteral("de_DE"));
        auto *voice = child<QComboBox>(dialog, "comboBoxVoice");
        QTRY_VERIFY(voice->findData(QStringLiteral("Greta")) > 0);
        choose(voice, QStringLiteral("Greta"));
        auto *rate = child<QDoubleSpinBox>(dialog, "doubleSpinBoxRate");
        rate->setFocus();
        for (int step = 0; step < 16; ++step)
            QTest::keyClick(rate, Qt::Key_Up);
        QCOMPARE(rate->value(), 0.5);
        QTest::mouseClick(
                child<QDialogButtonBox>(dialog, "buttonBoxAlarms")->button(QDialogButtonBox::Ok),
                Qt::LeftButton);
        QTRY_VERIFY(!window.findChild<AlarmsDialog *>());

        // Only what differs from the defaults is kept.
        QCOMPARE(settingsValue("alarms/1/sound"), QStringLiteral("none"));
        QCOMPARE(settingsValue("alarms/3/sound"), QStringLiteral("siren"));
        QCOMPARE(settingsValue("alarms/3/volume"), QStringLiteral("40"));
        QCOMPARE(settingsValue("alarms/2/speak"), QStringLiteral("false"));
        QCOMPARE(settingsValue("alarms/0/sound"), QString());
        QCOMPARE(settingsValue("speech/language"), QStringLiteral("de_DE"));
        QCOMPARE(settingsValue("speech/voice"), QStringLiteral("Greta"));
        QCOMPARE(settingsValue("speech/rate"), QStringLiteral("0.5"));
        QCOMPARE(settingsValue("speech/volume"), QString());

        // At 2 jumps the alert has a sound alone, which cannot be played here: it is spoken all
        // the same. At 1 jump it is spoken with no sound, in the voice picked.
        const qsizetype before = WindowProbe::logMessages(&window).size();
        report(window, "Urlen +3");
        report(window, "Sobaseki +2");
        QCOMPARE(sandbox->spokenVoices(),
                 QStringList({"Urlen, 2 jumps, 3 hostiles: Greta de_DE 0.5 1",
                              "Sobaseki, 1 jump, 2 hostiles: Greta de_DE 0.5 1"}));
        QCOMPARE(WindowProbe::logMessages(&window).mid(before).filter(u"Alarm sound"),
                 QStringList{"Alarm sound cannot be played: chime: no audio output device"});
    }

    // After a restart the dialog shows what was kept.
    MainWindow window(sandbox->chatLogs());
    showWindow(window);
    AlarmsDialog *dialog = openDialog(window);
    QCOMPARE(child<QComboBox>(dialog, "comboBoxSound1")->currentData().toString(), QString());
    QCOMPARE(child<QComboBox>(dialog, "comboBoxSound3")->currentData().toString(),
             QStringLiteral("siren"));
    QCOMPARE(child<QSpinBox>(dialog, "spinBoxVolume3")->value(), 40);
    QVERIFY(!child<QCheckBox>(dialog, "checkBoxSpeak2")->isChecked());
    QCOMPARE(child<QComboBox>(dialog, "comboBoxLanguage")->currentData().toString(),
             QStringLiteral("de_DE"));
    QTRY_COMPARE(child<QComboBox>(dialog, "comboBoxVoice")->currentData().toString(),
                 QStringLiteral("Greta"));
    QCOMPARE(child<QDoubleSpinBox>(dialog, "doubleSpinBoxRate")->value(), 0.5);
    dialog->reject();
}

// A voice tried and cancelled leaves the voice and the settings as they were.
void tst_AlarmsDialog::cancelKeepsWhatWas()
{
    MainWindow window(sandbox->chatLogs());
    showWindow(window);
    AlarmsDialog *dialog = openDialog(window);
    choose(child<QComboBox>(dialog, "comboBoxLanguage"), QStringLiteral("fr_FR"));
    auto *volume = child<QSpinBox>(dialog, "spinBoxSpeechVolume");
    volume->setFocus();
    QTest::keyClick(volume, Qt::Key_Up);
    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonSpeakSample"), Qt::LeftButton);
    QTest::mouseClick(
            child<QDialogButtonBox>(dialog, "buttonBoxAlarms")->button(QDialogButtonBox::Cancel),
            Qt::LeftButton);
    QTRY_VERIFY(!window.findChild<AlarmsDialog *>());
    report(window, "Sobaseki nv");
    QCOMPARE(sandbox->spokenVoices(),
             QStringList({"Sobaseki, 1 jump, 3 hostiles, Sabre: Luc fr_FR 0 0",
                          "Sobaseki, 1 jump, no visual: Ann en_US 0 1"}));
    QCOMPARE(settingsValue("speech/language"), QString());
    QCOMPARE(settingsValue("speech/volume"), QString());
}

// A row's button plays it as it would sound, with the row as the dialog shows it.
void tst_AlarmsDialog::playButtonsSoundTheRow()
{
    MainWindow window(sandbox->chatLogs());
    showWindow(window);
    AlarmsDialog *dialog = openDialog(window);
    auto *speech = window.findChild<AlertSpeech *>();
    // Each heard whole before the next is asked, as another play cuts off the one before.
    const auto play = [&](const char *button) {
        QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
        return sandbox->spokenTexts(speech);
    };
    QCOMPARE(play("pushButtonPlay4"), QStringList{"Jita, 4 jumps, 3 hostiles"});
    // Not spoken: a sound alone, which cannot be played here, is spoken all the same.
    QTest::mouseClick(child<QCheckBox>(dialog, "checkBoxSpeak0"), Qt::LeftButton);
    QCOMPARE(play("pushButtonPlay0"),
             QStringList({"Jita, 4 jumps, 3 hostiles", "Jita, in system, 3 hostiles"}));
    // Neither sound nor words: nothing.
    choose(child<QComboBox>(dialog, "comboBoxSound6"), QString());
    QTest::mouseClick(child<QCheckBox>(dialog, "checkBoxSpeak6"), Qt::LeftButton);
    QCOMPARE(play("pushButtonPlay6").size(), 2);
    QCOMPARE(play("pushButtonPlayList").last(), QStringLiteral("help, someone needs help"));
    dialog->reject();
    // Nothing was kept.
    QCOMPARE(settingsValue("alarms/0/speak"), QString());
}

QTEST_MAIN(tst_AlarmsDialog)
#include "tst_alarmsdialog.moc"
