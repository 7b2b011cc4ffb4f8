// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/alarms.h"
#include "speech/alarmsounds.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// The alarms as the settings keep them, and their sounds as they load.
class tst_Alarms : public QObject
{
    Q_OBJECT

private slots:
    // Run before and after each test function, and for each row of its data, so that no row sees
    // the keys of another.
    void init();
    void cleanup();

    void defaults();
    void keys_data();
    void keys();
    void onlyWhatDiffersIsWritten();
    void builtInSounds();
    void soundsThatCannotBePlayed_data();
    void soundsThatCannotBePlayed();

private:
    std::unique_ptr<QTemporaryDir> directory;
    std::unique_ptr<QSettings> settings;
};

// Puts an alarm on one line, so that a failed comparison shows all of it. An empty sound reads
// "none": no sound, 100 and true give "none 100 spoken".
static QString describe(const Alarm &alarm)
{
    return QStringLiteral("%1 %2 %3")
            .arg(alarm.sound.isEmpty() ? QStringLiteral("none") : alarm.sound)
            .arg(alarm.volume)
            .arg(alarm.speak ? QStringLiteral("spoken") : QStringLiteral("silent"));
}

// A dash stands for what is not set. A rate of 0 shows as "0" and so stays apart from no rate.
static QString describe(const Voice &voice)
{
    return QStringLiteral("%1 %2 %3 %4")
            .arg(voice.language.isEmpty() ? QStringLiteral("-") : voice.language,
                 voice.name.isEmpty() ? QStringLiteral("-") : voice.name,
                 voice.rate ? QString::number(*voice.rate) : QStringLiteral("-"),
                 voice.volume ? QString::number(*voice.volume) : QStringLiteral("-"));
}

void tst_Alarms::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    // A file of its own in the temporary folder keeps the test off the user's settings.
    settings = std::make_unique<QSettings>(directory->filePath(QStringLiteral("settings.ini")),
                                           QSettings::IniFormat);
}

// The settings first: they write their file as they go, and would make the folder again.
void tst_Alarms::cleanup()
{
    settings.reset();
    directory.reset();
}

void tst_Alarms::defaults()
{
    const Alarms alarms = Alarms::read(*settings);
    QStringList shown;
    // Goes one step past the farthest distance. The twelve entries expected are distances 0 to 10
    // and then 11, which must give a plain default too.
    for (int jumps = 0; jumps <= Alarms::farthest + 1; ++jumps)
        shown.append(describe(alarms.atDistance(jumps)));
    QCOMPARE(shown,
             QStringList({"alarm 100 spoken", "alarm 80 spoken", "chime 60 spoken",
                          "none 100 spoken", "none 100 spoken", "none 100 spoken",
                          "none 100 spoken", "none 100 spoken", "none 100 spoken",
                          "none 100 spoken", "none 100 spoken", "none 100 spoken"}));
    QCOMPARE(describe(alarms.forList()), QStringLiteral("none 100 spoken"));
    QCOMPARE(describe(alarms.voice()), QStringLiteral("- - - -"));
    // Each sound is listed once, though "alarm" serves distances 0 and 1, and alarms without a
    // sound add nothing.
    QCOMPARE(alarms.sounds(), QStringList({"alarm", "chime"}));
}

// Each row sets one key over the defaults. The expected text starts with what to look at, a
// distance, "list" or "voice", and goes on as describe() writes it.
void tst_Alarms::keys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // The distance's alarm, or the voice, that the key gives.
    QTest::addColumn<QString>("read");

    const auto row = [](const char *name, const char *key, const char *value, const char *read) {
        QTest::newRow(name) << QString::fromLatin1(key) << QString::fromUtf8(value)
                            << QString::fromUtf8(read);
    };
    // Only the sound changes: the volume of 100 and the speaking are the defaults of distance 3.
    row("a built-in sound", "alarms/3/sound", "siren", "3: siren 100 spoken");
    row("no sound", "alarms/0/sound", "none", "0: none 100 spoken");
    row("a file", "alarms/2/sound", "/home/pilot/horn.wav", "2: /home/pilot/horn.wav 60 spoken");
    row("a volume", "alarms/1/volume", "35", "1: alarm 35 spoken");
    row("not spoken", "alarms/10/speak", "false", "10: none 100 silent");
    row("the list's sound", "alarms/list/sound", "siren", "list: siren 100 spoken");
    // 0 is the lowest volume taken, whereas -5 further down is dropped for the default.
    row("the list's volume", "alarms/list/volume", "0", "list: none 0 spoken");
    // The key is there but has no effect on the list's alarm.
    row("the list always speaks", "alarms/list/speak", "false", "list: none 100 spoken");
    row("the language", "speech/language", "de_DE", "voice: de_DE - - -");
    row("the voice", "speech/voice", "Anna", "voice: - Anna - -");
    row("the rate", "speech/rate", "-0.5", "voice: - - -0.5 -");
    row("the speech volume", "speech/volume", "70", "voice: - - - 70");
    // What is no such value leaves the default.
    row("a volume too loud", "alarms/0/volume", "300", "0: alarm 100 spoken");
    // Falls back to this distance's own default of 80 and is not raised to 0.
    row("a volume below nothing", "alarms/1/volume", "-5", "1: alarm 80 spoken");
    row("a volume of words", "alarms/1/volume", "loud", "1: alarm 80 spoken");
    row("an unknown sound", "alarms/0/sound", "klaxon", "0: alarm 100 spoken");
    // A file is taken by its absolute path only, as in the row for distance 2.
    row("a file by a relative path", "alarms/0/sound", "horn.wav", "0: alarm 100 spoken");
    row("neither true nor false", "alarms/2/speak", "yes", "2: chime 60 spoken");
    row("no language", "speech/language", "nowhere", "voice: - - - -");
    row("a rate too fast", "speech/rate", "1.5", "voice: - - - -");
    // One above the loudest allowed, which leaves the volume unset and not cut to 100.
    row("a speech volume too loud", "speech/volume", "101", "voice: - - - -");
}

void tst_Alarms::keys()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, read);

    settings->setValue(key, value);
    const Alarms alarms = Alarms::read(*settings);
    // The part before the first colon: "3: siren 100 spoken" gives "3", which toInt() turns into
    // the distance.
    const QString which = read.section(u':', 0, 0);
    QString found;
    if (which == u"voice")
        found = describe(alarms.voice());
    else if (which == u"list")
        found = describe(alarms.forList());
    else
        found = describe(alarms.atDistance(which.toInt()));
    QCOMPARE(which + QStringLiteral(": ") + found, read);
}

void tst_Alarms::onlyWhatDiffersIsWritten()
{
    // Alarms that were never changed equal the defaults, so writing them leaves no key at all.
    Alarms alarms;
    alarms.write(*settings);
    QCOMPARE(settings->allKeys(), QStringList());

    // Distance 0 already has volume 100 and speaks, so only its sound is written. Distance 4
    // differs in all three values, the list in sound and volume, and the voice in language and
    // rate: 1 + 3 + 2 + 2 makes the eight keys below.
    alarms.setAtDistance(0, {QString(), 100, true});
    alarms.setAtDistance(4, {QStringLiteral("ping"), 40, false});
    alarms.setForList({QStringLiteral("/home/pilot/siren.wav"), 90, true});
    Voice voice;
    voice.language = QStringLiteral("en_GB");
    voice.rate = 0.3;
    alarms.setVoice(voice);
    alarms.write(*settings);
    QStringList keys = settings->allKeys();
    // Sorted here so that the comparison does not hang on the order in which QSettings lists its
    // keys.
    keys.sort();
    QCOMPARE(keys,
             QStringList({"alarms/0/sound", "alarms/4/sound", "alarms/4/speak", "alarms/4/volume",
                          "alarms/list/sound", "alarms/list/volume", "speech/language",
                          "speech/rate"}));
    // No sound has to be written out as "none": without the key, distance 0 would read back as
    // "alarm".
    QCOMPARE(settings->value(QStringLiteral("alarms/0/sound")).toString(), QStringLiteral("none"));
    QVERIFY(Alarms::read(*settings) == alarms);

    // Back to the defaults: the keys go.
    Alarms().write(*settings);
    QCOMPARE(settings->allKeys(), QStringList());
}

// The program's own sounds load, each as long as its file says, and under a second and a half.
void tst_Alarms::builtInSounds()
{
    AlarmSounds sounds;
    QSignalSpy told(&sounds, &AlarmSounds::message);
    sounds.load(Alarms::builtInSounds());
    // A sound that failed to load would have been told by now.
    QCOMPARE(told.size(), 0);
    for (const QString &sound : Alarms::builtInSounds()) {
        QFile file(Alarms::sourceOf(sound));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<std::chrono::milliseconds> length = AlarmSounds::wavLength(file);
        // The length is empty if the file cannot be read as a WAV, so that is checked before it is
        // used. The message names the sound that failed.
        QVERIFY2(length && *length > 300ms && *length < 1500ms, qPrintable(sound));
        if (sound == u"siren")
            QCOMPARE(*length, 1450ms);
    }
}

void tst_Alarms::soundsThatCannotBePlayed_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // Empty content means that no file is made at all, not that an empty one is.
    QTest::newRow("gone") << QByteArray() << "no such file";
    QTest::newRow("not a WAV") << QByteArray("#!/bin/sh\necho hello\n")
                               << "it is not a WAV file of samples";
    // A format chunk of MPEG layer 3 (0x55), with no samples of its own.
    static const char header[] = "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x55\0\x01\0";
    // The length is given because the header holds zero bytes, at which a plain C string would
    // end. The 1 taken off is the literal's own closing zero.
    QByteArray compressed(header, sizeof(header) - 1);
    // Twelve zero bytes fill up the format chunk, which declares 16 and has 4 so far. With an
    // empty data chunk the whole is 44 bytes, matching the 0x24 (36) in the RIFF header, which
    // leaves out the first 8.
    compressed += QByteArray(12, '\0') + "data" + QByteArray(4, '\0');
    QTest::newRow("an MP3 in a WAV") << compressed << "it is not a WAV file of samples";
}

// Told once for each file, until it plays again; play() then refuses it.
void tst_Alarms::soundsThatCannotBePlayed()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    const QString path = directory->filePath(QStringLiteral("horn.wav"));
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    AlarmSounds sounds;
    QSignalSpy told(&sounds, &AlarmSounds::message);
    QSignalSpy ended(&sounds, &AlarmSounds::ended);
    sounds.load({path});
    // The file has failed to load, so play() must report the end of number 7 with false before it
    // returns: no event loop runs before the check.
    sounds.play(7, path, 100);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first(), QVariantList({quint64(7), false}));
    // A second failure of the same file adds no message, so told still holds the one from the
    // first load.
    sounds.load({path});
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().first().toString(),
             QStringLiteral("Alarm sound cannot be played: %1: %2").arg(path, reason));
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_Alarms)
#include "tst_alarms.moc"
