// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogfixture.h"
#include "intel/characterreach.h"
#include "mainwindow.h"
#include "speech/alertspeech.h"
#include "testsandbox.h"
#include "windowprobe.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStringEncoder>
#include <QTest>

using Format = ChatLogFixture::Format;

// Drives a real MainWindow over a temporary directory of chat logs and checks what it speaks, logs
// and shows. A test writes alert.list and the log files first, builds the window on them, ticks
// Start or sets the range through the window's own widgets, appends lines to a log, makes the
// window poll and then compares the spoken texts in order. The helpers keep the step that matters
// most, an append followed by a poll. The sandbox is the state they share; it is made anew for
// each test and each data row, so no log or list written by one is met by the next.
class tst_Alerts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loading_data();
    void loading();
    void loadingOddFiles_data();
    void loadingOddFiles();
    void missingOrUnreadableList_data();
    void missingOrUnreadableList();
    void matching_data();
    void matching();
    void startIsReadAtEachHit();
    void listChangesAreMatched();
    void distanceAlerts();
    void distanceAlertsOff();
    void localLogOfEachClient_data();
    void localLogOfEachClient();
    void oldReportsAreNotSpoken();
    void distanceAlertsTakeTurns();
    void jumpBridgesAreRead();
    void rangeIsRemembered();

private:
    // Monitors the channel Local, whose newest log file then receives the lines.
    void startMonitoring(MainWindow &window);
    // Monitors Intel, ticks Start and chooses the range.
    void watchIntel(MainWindow &window, int jumps);
    void deliver(MainWindow &window, const QStringList &lines);
    static void setStart(MainWindow &window, bool on);
    static void setRange(MainWindow &window, int jumps);
    // A Local log of Kara Voss that says she is in Jita, and an empty log of the channel Intel.
    void writeLocalAndIntel();
    void report(MainWindow &window, const QString &message,
                const QString &sender = QStringLiteral("Scout"));

    // Held by pointer so that init can replace it. The windows are locals of the test functions,
    // so they are gone before cleanup takes the directory away from under them.
    std::unique_ptr<TestSandbox> sandbox;
};

// The channel's name is the part before the first underscore: a file named like this is listed as
// the channel Local.
static const QString localFile = QStringLiteral("Local_20240315_184502_1234567890.txt");

static QByteArray alertList(const QStringList &entries)
{
    // The final line feed ends the last entry and adds none: {"a", "b"} becomes "a\nb\n". An empty
    // list becomes a lone line feed, which is one empty entry, so a test that wants no entries
    // writes an empty QByteArray instead.
    return entries.join(u'\n').toUtf8() + '\n';
}

void tst_Alerts::init()
{
    // Qt Test calls init before every test function and, in a data-driven one, before every row. A
    // failed check here keeps the test function from running without its directory.
    sandbox = std::make_unique<TestSandbox>();
    QVERIFY(sandbox->isValid());
    QVERIFY(sandbox->makeChatLogDirectory());
}

void tst_Alerts::cleanup()
{
    sandbox.reset();
}

void tst_Alerts::startMonitoring(MainWindow &window)
{
    // The log file has to be there already; the callers write it empty, so this first poll finds
    // nothing to match and the lines of deliver are the first ones. A QVERIFY in a helper leaves
    // only the helper: the test is marked as failed but its next statement still runs.
    QVERIFY(WindowProbe::addChannel(&window, QStringLiteral("Local")));
    QVERIFY(WindowProbe::poll(&window));
}

void tst_Alerts::watchIntel(MainWindow &window, int jumps)
{
    QVERIFY(WindowProbe::addChannel(&window, QStringLiteral("Intel")));
    // Polled before Start and the range are set, so that the lines the intel file begins with are
    // read while neither kind of alert is on. oldReportsAreNotSpoken sets both first, to test the
    // other order.
    QVERIFY(WindowProbe::poll(&window));
    setStart(window, true);
    setRange(window, jumps);
}

void tst_Alerts::deliver(MainWindow &window, const QStringList &lines)
{
    // The lines go into one append and one poll, so the window meets them together, as when a
    // client writes several between two polls. Tests that need Start to change between two lines
    // call this twice.
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += ChatLogFixture::line(Format::Client, line);
    QVERIFY(sandbox->appendChatLog(localFile, bytes));
    QVERIFY(WindowProbe::poll(&window));
}

void tst_Alerts::setStart(MainWindow &window, bool on)
{
    // Goes through the check box, as a user does. The object name ties the test to the window's
    // form: renaming the widget there means renaming it here too.
    window.findChild<QCheckBox *>(QStringLiteral("checkBoxAlertOn"))->setChecked(on);
}

void tst_Alerts::setRange(MainWindow &window, int jumps)
{
    // A spin box emits its change signal only when the value differs from the one it has, so
    // setting the current range again does nothing.
    window.findChild<QSpinBox *>(QStringLiteral("spinBoxAlertJumps"))->setValue(jumps);
}

// A name for writing only: writeLocalAndIntel renames the file to one with today's date, so a test
// that appends to it later looks it up by the pattern Local_*.
static const QString karasLocal = QStringLiteral("Local_20240315_184502_1111.txt");
static const QString intelFile = QStringLiteral("Intel_20240315_184502_1111.txt");

static QByteArray entered(const QString &system)
{
    // The system line from which a character's location is read. The helper serves both the first
    // system of a log and a later jump, which is just another such line appended to the same file.
    return ChatLogFixture::line(
            Format::Client,
            QStringLiteral("[ 2024.03.15 18:46:00 ] EVE System > Channel changed to Local : ")
                    + system);
}

void tst_Alerts::writeLocalAndIntel()
{
    // The single entry lets a test tell the two kinds of alert apart: a report with "red" in it
    // gives "red,hostile" for the keyword, and perhaps a distance alert besides.
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), alertList({"red:hostile"})));
    // Today's session, so that no downtime has ended it.
    const QString today = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd_HHmmss");
    // The listener named in the file's start is the character that the log locates, so the name
    // given here is the one that the label and the Location messages show.
    QVERIFY(sandbox->writeChatLog(karasLocal,
                                  ChatLogFixture::fileStart(Format::Client, QStringLiteral("Local"),
                                                            QStringLiteral("Kara Voss"))
                                          + entered(QStringLiteral("Jita"))));
    // Only the name takes today's date and time, in UTC; the line inside keeps its stamp of 2024.
    // The intel file keeps its old name, as no character is located from it.
    QVERIFY(QFile::rename(sandbox->chatLogPath() + u'/' + karasLocal,
                          sandbox->chatLogPath() + QStringLiteral("/Local_") + today
                                  + QStringLiteral("_1111.txt")));
    QVERIFY(sandbox->writeChatLog(
            intelFile, ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel"))));
}

void tst_Alerts::report(MainWindow &window, const QString &message, const QString &sender)
{
    // Each report carries the same time stamp, so what keeps a test's reports apart is their order
    // in the file and the poll after each one, not their times.
    QVERIFY(sandbox->appendChatLog(intelFile,
                                   ChatLogFixture::line(Format::Client,
                                                        QStringLiteral("[ 2024.03.15 18:47:00 ] ")
                                                                + sender + QStringLiteral(" > ")
                                                                + message)));
    QVERIFY(WindowProbe::poll(&window));
    // As between two polls a second apart, what the poll gave speech is said before the next.
    sandbox->spokenTexts(window.findChild<AlertSpeech *>());
}

void tst_Alerts::loading_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("entries");

    // The whole entry is 10,005 characters long, keyword, colon and phrase together, so a reader
    // with a fixed line buffer would cut it or split it in two.
    const QString longEntry = QString(10000, u'k') + QStringLiteral(":long");
    // This encoder writes no byte order mark unless told to, which is why the UTF-16 row below
    // puts FF FE in front by hand.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("no final line feed") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("final line feed adds nothing") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    // The first line feed ends "a" and the second ends an empty line, so an empty entry follows.
    // The row before has one line feed at its end and gets no such entry.
    QTest::newRow("two final line feeds") << QByteArray("a\n\n") << QStringList{"a", ""};
    QTest::newRow("empty line kept") << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"};
    // The carriage return belongs to the line end. If it stayed, the phrase would be "someone
    // needs help\r" and the keyword of the second entry, "red\r", would hardly match anything.
    QTest::newRow("CR LF") << QByteArray("help:someone needs help\r\nred\r\n")
                           << QStringList{"help:someone needs help", "red"};
    // Entries are kept to the letter: blanks at either end count, since matching uses them, and a
    // leading # does not start a comment.
    QTest::newRow("blanks and colons kept") << QByteArray("  x : y \n:\n#not a comment\n")
                                            << QStringList{"  x : y ", ":", "#not a comment"};
    QTest::newRow("UTF-8") << QByteArray("R\xC3\xA9gion:r\xC3\xA9gion\n")
                           << QStringList{QStringLiteral("R\u00e9gion:r\u00e9gion")};
    // The mark must not become part of the first entry, or "jita" would begin with an invisible
    // character and match no line.
    QTest::newRow("UTF-8 with mark")
            << QByteArray("\xEF\xBB\xBFjita\nred\n") << QStringList{"jita", "red"};
    QTest::newRow("UTF-16 with mark") << QByteArray("\xFF\xFE", 2)
                    + QByteArray(utf16.encode(QStringLiteral("jita:\u6e2c\r\nred\r\n")))
                                      << QStringList{QStringLiteral("jita:\u6e2c"), "red"};
    QTest::newRow("10,000 characters") << (longEntry.toUtf8() + '\n') << QStringList{longEntry};
}

void tst_Alerts::loading()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);

    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), content));
    MainWindow window(sandbox->chatLogs());
    // The list widget is compared because it is what matching works from, and the empty log shows
    // that a list that loads well is not reported.
    QCOMPARE(WindowProbe::itemTexts(&window, "listWidgetAlertKeyword"), entries);
    QCOMPARE(WindowProbe::logMessages(&window), QStringList());
}

void tst_Alerts::loadingOddFiles_data()
{
    QTest::addColumn<QByteArray>("content");

    QByteArray binary;
    // As 7919 is odd, its multiples run through all 256 byte values before one repeats: 0, 239,
    // 222 and so on. The 4096 bytes therefore hold each value 16 times, NUL and line feeds
    // included, in a fixed order that makes a failure repeatable.
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 7919) % 256));
    QTest::newRow("binary") << binary;
    // The length is given because the constructor would otherwise stop at the first NUL and leave
    // only "a". The seven bytes make two lines, the second of nothing but NULs.
    QTest::newRow("NUL bytes") << QByteArray("a\0b\n\0\0\n", 7);
    // C3 begins a two-byte character but "(" cannot continue it, and FF, FE and FD do not continue
    // one either.
    QTest::newRow("invalid UTF-8") << QByteArray("\xC3(\xFF\xFE\xFD\n");
    QTest::newRow("half a UTF-16 mark") << QByteArray("\xFF");
}

void tst_Alerts::loadingOddFiles()
{
    QFETCH(QByteArray, content);

    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), content));
    QVERIFY(sandbox->writeChatLog(localFile, QByteArray()));
    MainWindow window(sandbox->chatLogs());
    // What these bytes become as entries is left open; the test asks only that loading reports no
    // failure and that the window goes on working.
    QCOMPARE(WindowProbe::logMessages(&window), QStringList());
    // Whatever was read matches and speaks without trouble.
    setStart(window, true);
    startMonitoring(window);
    // Latin-1 turns each byte into the character of the same number, so nothing is lost on the way
    // and the delivered line resembles the entries closely enough for some of them to hit.
    deliver(window, {QString::fromLatin1(content)});
}

void tst_Alerts::missingOrUnreadableList_data()
{
    QTest::addColumn<bool>("directory");
    // Both rows expect the same message and the same empty list, so a list that is not there is
    // treated like one that cannot be opened.
    QTest::newRow("missing") << false;
    QTest::newRow("a directory") << true;
}

void tst_Alerts::missingOrUnreadableList()
{
    QFETCH(bool, directory);

    // A directory in the file's place makes opening fail on every platform, with no need to take
    // away permissions, which would not stop a privileged user.
    if (directory)
        QVERIFY(QDir(sandbox->workPath()).mkdir(QStringLiteral("alert.list")));
    QVERIFY(sandbox->writeChatLog(QStringLiteral("Local_20240315_184502_1.txt"), "x\n"));
    MainWindow window(sandbox->chatLogs());
    QCOMPARE(WindowProbe::itemTexts(&window, "listWidgetAlertKeyword"), QStringList());
    // The channels are still listed: a failure with alert.list does not stop the rest of the
    // window from being set up.
    QCOMPARE(WindowProbe::itemTexts(&window, "listWidgetChatChannels"),
             QStringList{QStringLiteral("Local")});
    QCOMPARE(WindowProbe::logMessages(&window),
             QStringList{QStringLiteral("Failed to open alert list file: ") + sandbox->workPath()
                         + QStringLiteral("/alert.list")});
}

void tst_Alerts::matching_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("spoken");

    // The keyword is what stands before the first colon, and the spoken text is the entry with
    // that colon turned into a comma: "help:someone needs help" hits on "help" and is heard as
    // "help,someone needs help".
    QTest::newRow("keyword and phrase")
            << QStringList{"help:someone needs help"} << "[ 18:45:09 ] A > need help!"
            << QStringList{"help,someone needs help"};
    // The text comes from the entry and not from the line, so "RED" in the line is still spoken as
    // "red".
    QTest::newRow("case ignored") << QStringList{"red:hostile"} << "RED on gate"
                                  << QStringList{"red,hostile"};
    QTest::newRow("inside a word") << QStringList{"red"} << "I am BORED" << QStringList{"red"};
    QTest::newRow("no hit") << QStringList{"red"} << "all clear" << QStringList();
    // The keyword is "gate " with its blank, which "gatecamp" does not contain. The next row has
    // the blank in the line and hits; the blank is then kept in the spoken text as well.
    QTest::newRow("blank ends the keyword")
            << QStringList{"gate :camp"} << "gatecamp" << QStringList();
    QTest::newRow("blank in the line")
            << QStringList{"gate :camp"} << "gate camp" << QStringList{"gate ,camp"};
    QTest::newRow("first colon only") << QStringList{"a:b:c"} << "xa" << QStringList{"a,b:c"};
    // An empty keyword is contained in any line. The text begins with the comma, as nothing stands
    // before the colon.
    QTest::newRow("leading colon hits every line")
            << QStringList{":all hands"} << "anything" << QStringList{",all hands"};
    // Here both halves are empty but the text is still ",", which is not blank and so is spoken,
    // unlike that of the empty entry in the next row.
    QTest::newRow("only a colon") << QStringList{":"} << "x" << QStringList{","};
    QTest::newRow("empty entry matches but is not spoken")
            << QStringList{"jita:in jita", "", "red"} << "red in jita"
            << QStringList{"jita,in jita", "red"};
    // The line does contain the two blanks, so this is a hit; nothing is heard because a text of
    // blanks alone is left out.
    QTest::newRow("blank entry is not spoken")
            << QStringList{"  "} << "two  blanks" << QStringList();
    // The order is that of the list, not that of the words in the line, where "mike" comes first.
    QTest::newRow("several entries in list order")
            << QStringList{"zulu", "alpha:first", "mike"} << "mike alpha zulu"
            << QStringList{"zulu", "alpha,first", "mike"};
    QTest::newRow("identical entries twice")
            << QStringList{"red", "red"} << "red" << QStringList{"red", "red"};
    // Alerts are counted by entry and not by occurrence: one entry gives at most one alert a line,
    // while two equal entries, as in the row before, give two.
    QTest::newRow("keyword twice in a line, one alert")
            << QStringList{"red"} << "red red red" << QStringList{"red"};
    // As a pattern "a.c" would match "abc", and "(" alone would not compile. Taken as plain text,
    // the first misses and the other three hit.
    QTest::newRow("regex characters are plain text")
            << QStringList{"a.c", "[x]+", "(", "\\d"} << "abc [x]+ ( \\d"
            << QStringList{"[x]+", "(", "\\d"};
    QTest::newRow("non-ASCII case")
            << QStringList{QStringLiteral("\u00e9tat:alerte")} << QStringLiteral("\u00c9TAT")
            << QStringList{QStringLiteral("\u00e9tat,alerte")};
    // The line is one character longer than the keyword and in the other case, so the hit needs
    // both a search inside the line and the ignoring of case at full length.
    QTest::newRow("10,000-character keyword")
            << QStringList{QString(10000, u'k')} << QString(10001, u'K')
            << QStringList{QString(10000, u'k')};
}

void tst_Alerts::matching()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, line);
    QFETCH(QStringList, spoken);

    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), alertList(entries)));
    QVERIFY(sandbox->writeChatLog(localFile, QByteArray()));
    MainWindow window(sandbox->chatLogs());
    QCOMPARE(WindowProbe::itemTexts(&window, "listWidgetAlertKeyword"), entries);
    startMonitoring(window);

    // The same line is delivered twice, first with Start off. Were the first one spoken too, each
    // expected text would be there twice, so every row that hits also checks that Start is obeyed.
    deliver(window, {line});
    setStart(window, true);
    deliver(window, {line});
    QCOMPARE(sandbox->spokenTexts(window.findChild<AlertSpeech *>()), spoken);
}

void tst_Alerts::startIsReadAtEachHit()
{
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), alertList({"red:hostile"})));
    QVERIFY(sandbox->writeChatLog(localFile, QByteArray()));
    MainWindow window(sandbox->chatLogs());
    startMonitoring(window);

    setStart(window, true);
    deliver(window, {"red one"});
    setStart(window, false);
    // Both lines hit while Start is off, and they are not caught up on when it is ticked again. Of
    // the five lines only "red one" and "red four" are spoken, as "blue five" hits no entry.
    deliver(window, {"red two", "red three"});
    setStart(window, true);
    deliver(window, {"red four", "blue five"});
    QCOMPARE(sandbox->spokenTexts(window.findChild<AlertSpeech *>()),
             QStringList({"red,hostile", "red,hostile"}));
    // Start governs speech alone: all five lines are shown in the log, including the two that hit
    // in silence.
    QCOMPARE(WindowProbe::logMessages(&window)
                     .filter(QStringLiteral("New content in Local: "))
                     .size(),
             5);
}

// The list widget holds the entries; matching follows it even if it changes after loading.
void tst_Alerts::listChangesAreMatched()
{
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), alertList({"red", "blue"})));
    QVERIFY(sandbox->writeChatLog(localFile, QByteArray()));
    MainWindow window(sandbox->chatLogs());
    startMonitoring(window);
    setStart(window, true);
    // Gives "red" and "blue" but nothing for "gold", which is no entry yet. The same word is heard
    // after the entry is added.
    deliver(window, {"red blue gold"});

    auto *list = window.findChild<QListWidget *>(QStringLiteral("listWidgetAlertKeyword"));
    list->addItem(QStringLiteral("gold:rich"));
    deliver(window, {"gold"});
    // Changes an entry in place: "red green" is then a hit for "green" alone, so the old text is
    // no longer matched.
    list->item(0)->setText(QStringLiteral("green"));
    deliver(window, {"red green"});
    // takeItem hands the item over to the caller, hence the delete. Row 1 is "blue"; the list is
    // then "green" and "gold:rich", and "blue green" gives one alert.
    delete list->takeItem(1);
    deliver(window, {"blue green"});
    QCOMPARE(sandbox->spokenTexts(window.findChild<AlertSpeech *>()),
             QStringList({"red", "blue", "gold,rich", "green", "green"}));
}

static QString locationsShown(const MainWindow &window)
{
    return window.findChild<QLabel *>(QStringLiteral("labelLocations"))->text();
}

void tst_Alerts::distanceAlerts()
{
    writeLocalAndIntel();
    MainWindow window(sandbox->chatLogs());
    watchIntel(window, 3);
    // Taken before the wait, so that the comparison below sees only what was logged since and need
    // not spell out the lines of the intel file.
    const QStringList before = WindowProbe::logMessages(&window);
    // Waits with the event loop running, because the location need not be there when setRange
    // returns. Reports sent before it is known would have no place to be measured from.
    QTRY_COMPARE(locationsShown(window), QStringLiteral("Kara Voss: Jita"));
    QCOMPARE(WindowProbe::logMessages(&window).mid(before.size()),
             QStringList{QStringLiteral("Location: Kara Voss in Jita")});

    // Two alerts from one line, the keyword first. The word "red" also changes the count from
    // hostiles to reds: "Sobaseki, 1 jump, 3 reds".
    report(window, QStringLiteral("Sobaseki +3 red"));
    // Farther than the 3 jumps of the range, so nothing is spoken.
    report(window, QStringLiteral("Amarr +10"));
    // A clear beside a report; a system said a moment ago beside a farther one.
    report(window, QStringLiteral("Sobaseki clr, Urlen +3"));
    report(window, QStringLiteral("Perimeter +1"));
    // Perimeter was spoken for the report just before, so it is passed over although it is nearer,
    // and the alert names Hykkota, 3 jumps away and just within the range.
    report(window, QStringLiteral("Perimeter, Hykkota +5"));
    // She jumps; the next report is measured from there.
    const QString local = QDir(sandbox->chatLogPath())
                                  .entryList({QStringLiteral("Local_*")}, QDir::Files)
                                  .first();
    QVERIFY(sandbox->appendChatLog(local, entered(QStringLiteral("Perimeter"))));
    // No count in the message, so the text ends after the distance. It says "1 jump" and not "in
    // system", which shows that the move to Perimeter was taken in before this report was
    // measured.
    report(window, QStringLiteral("Jita gate camp"));
    QTRY_COMPARE(locationsShown(window), QStringLiteral("Kara Voss: Perimeter"));
    QCOMPARE(WindowProbe::logMessages(&window).filter(QStringLiteral("Location: ")),
             QStringList({QStringLiteral("Location: Kara Voss in Jita"),
                          QStringLiteral("Location: Kara Voss in Perimeter")}));
    // Her own lines, and the range 0.
    report(window, QStringLiteral("New Caldari"), QStringLiteral("Kara Voss"));
    setRange(window, 0);
    // With the range 0 only the character's own system counts. Sobaseki is left out, and
    // Perimeter, at no distance, is spoken as "in system".
    report(window, QStringLiteral("Sobaseki again, and Perimeter"));
    QCOMPARE(sandbox->spokenTexts(window.findChild<AlertSpeech *>()),
             QStringList({QStringLiteral("red,hostile"), QStringLiteral("Sobaseki, 1 jump, 3 reds"),
                          QStringLiteral("Urlen, 2 jumps, 3 hostiles"),
                          QStringLiteral("Perimeter, 1 jump, 1 hostile"),
                          QStringLiteral("Hykkota, 3 jumps, 5 hostiles"),
                          QStringLiteral("Jita, 1 jump"), QStringLiteral("Perimeter, in system")}));
}

// A player of any client's language is located from the Local log that client writes, and hears
// a report one jump away with its distance.
void tst_Alerts::localLogOfEachClient_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("spoken");

    // The literals hold text in many scripts, so each is decoded as UTF-8 explicitly; the row's
    // name stays plain.
    const auto row = [](const char *client, const char *channel, const char *line,
                        const char *location, const char *report, const char *spoken) {
        QTest::newRow(client) << QString::fromUtf8(channel) << QString::fromUtf8(line)
                              << QString::fromUtf8(location) << QString::fromUtf8(report)
                              << QString::fromUtf8(spoken);
    };
    const char *perimeter = "Perimeter +2";
    const char *heard = "Perimeter, 1 jump, 2 hostiles";
    // The asterisk after the system's name is not part of it: the line says "Jita*" and the
    // location is "Jita". The Spanish row has a full stop after the asterisk as well, and the
    // Japanese and Korean ones have more words after the name.
    row("English", "Local", "EVE System > Channel changed to Local : Jita*", "Jita", perimeter,
        heard);
    row("German", "Lokal", "EVE-System > Chatkanal geändert zu Lokal: Jita*", "Jita", perimeter,
        heard);
    row("German, the older wording", "Lokal",
        "EVE-System > Kanal gewechselt zu Lokal (local) : Jita", "Jita", perimeter, heard);
    row("French", "Local", "Système EVE > Canal changé en Local : Jita*", "Jita", perimeter, heard);
    row("Russian", "Локальный", "Система EVE > Канал изменен на Локальный: Jita*", "Jita",
        perimeter, heard);
    row("Spanish", "Local", "Sistema EVE > El canal ha cambiado a Local: Jita*.", "Jita", perimeter,
        heard);
    row("Japanese", "ローカル", "EVE システム > チャンネル名が ローカル : D-PNP9* に変更されました",
        "D-PNP9", "6EK-BV +2", "6EK-BV, 1 jump, 2 hostiles");
    row("Korean", "지역", "이브 시스템 > 지역 : D-PNP9* 채널로 변경", "D-PNP9", "6EK-BV +2",
        "6EK-BV, 1 jump, 2 hostiles");
    // The hint inside the tag gives the name that the map knows, so the location is "Jita" and not
    // the translated name between the tags. The last row has the translated name alone and is not
    // found on the map.
    row("Chinese", "本地", "EVE系统 > 频道更换为本地：<localized hint=\"Jita\">吉他*</localized>",
        "Jita", perimeter, heard);
    row("Chinese, another sender", "本地", "EVE星系 > 频道更换为本地：D-PNP9*", "D-PNP9",
        "<localized hint=\"6EK-BV\">6EK-BV*</localized> +2", "6EK-BV, 1 jump, 2 hostiles");
    // Not on the map: located, but nothing is near.
    row("Chinese, the client's own name", "本地", "EVE系统 > 频道更换为本地：吉他*", "吉他",
        perimeter, "");
}

void tst_Alerts::localLogOfEachClient()
{
    QFETCH(QString, channel);
    QFETCH(QString, line);
    QFETCH(QString, location);
    QFETCH(QString, report);
    QFETCH(QString, spoken);
    // The fetched column hides the member function of the same name in this scope, which is also
    // why the helper is called through this below.
    const QString scoutSaid = report;

    // An empty file and not a missing one, which would log a failure. With no entries, whatever is
    // spoken comes from the distance alerts.
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), QByteArray()));
    const QString today = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd_HHmmss");
    QVERIFY(sandbox->writeChatLog(
            channel + u'_' + today + QStringLiteral("_1111.txt"),
            ChatLogFixture::fileStart(Format::Client, channel, QStringLiteral("Kara Voss"))
                    + ChatLogFixture::line(Format::Client,
                                           QStringLiteral("[ 2024.03.15 18:46:00 ] ") + line)));
    QVERIFY(sandbox->writeChatLog(
            intelFile, ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel"))));
    MainWindow window(sandbox->chatLogs());
    watchIntel(window, 3);
    QTRY_COMPARE(locationsShown(window), QStringLiteral("Kara Voss: ") + location);
    // An empty expected text also marks the row whose system is not on the map, and there the log
    // message must say so.
    QVERIFY(WindowProbe::logMessages(&window).contains(
            QStringLiteral("Location: Kara Voss in ") + location
            + (spoken.isEmpty() ? QStringLiteral(", not on the map") : QString())));
    this->report(window, scoutSaid);
    QCOMPARE(sandbox->spokenTexts(window.findChild<AlertSpeech *>()),
             spoken.isEmpty() ? QStringList() : QStringList{spoken});
    // The log shows the line as it was written.
    const QStringList messages = WindowProbe::logMessages(&window);
    // For the row whose report holds a tag this matters: "6EK-BV" is what is heard, but the log
    // keeps the tag and its asterisk.
    QVERIFY(std::any_of(messages.cbegin(), messages.cend(), [&](const QString &message) {
        return message.startsWith(u"New content in Intel: ")
                && message.endsWith(QStringLiteral(" > ") + scoutSaid);
    }));
}

// Off, the window does what it did before there were distance alerts.
void tst_Alerts::distanceAlertsOff()
{
    writeLocalAndIntel();
    MainWindow window(sandbox->chatLogs());
    // The window is shown on purpose: a remembered range takes effect once it shows, so this is
    // where an Off range would be wrongly acted on.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(WindowProbe::addChannel(&window, QStringLiteral("Intel")));
    setStart(window, true);
    QVERIFY(WindowProbe::poll(&window));
    report(window, QStringLiteral("Jita red"));
    // Nothing is expected, so there is nothing to wait for; the pause gives a late location time
    // to appear before its absence is checked.
    QTest::qWait(50);
    QCOMPARE(WindowProbe::logMessages(&window).filter(QStringLiteral("Location: ")), QStringList());
    QCOMPARE(locationsShown(window), QString());

    setRange(window, 3);
    QTRY_COMPARE(locationsShown(window), QStringLiteral("Kara Voss: Jita"));
    setRange(window, CharacterReach::off);
    // Compared without waiting: the label has to be empty as soon as the range is off.
    QCOMPARE(locationsShown(window), QString());
    report(window, QStringLiteral("Jita red again"));
    QCOMPARE(sandbox->spokenTexts(window.findChild<AlertSpeech *>()),
             QStringList({QStringLiteral("red,hostile"), QStringLiteral("red,hostile")}));
}

// A channel added with hours of reports in its file: they are shown, and their keyword alerts
// spoken, but no old report is spoken as near; a new one is, and so are those of a new file.
void tst_Alerts::oldReportsAreNotSpoken()
{
    writeLocalAndIntel();
    QVERIFY(sandbox->appendChatLog(
            intelFile,
            ChatLogFixture::line(Format::Client,
                                 QStringLiteral("[ 2024.03.15 15:00:00 ] Scout > Sobaseki +3 red"))
                    + ChatLogFixture::line(
                            Format::Client,
                            QStringLiteral("[ 2024.03.15 18:46:00 ] Scout > Perimeter +1"))));
    MainWindow window(sandbox->chatLogs());
    // Both are on before the channel is added, so the silence about the old reports cannot come
    // from the switches. Only the keyword of the first one is heard.
    setStart(window, true);
    setRange(window, 3);
    QTRY_COMPARE(locationsShown(window), QStringLiteral("Kara Voss: Jita"));
    QVERIFY(WindowProbe::addChannel(&window, QStringLiteral("Intel")));
    QVERIFY(WindowProbe::poll(&window));
    // All lines of the file are shown, those it starts with and the two reports.
    QTRY_COMPARE(WindowProbe::logMessages(&window)
                         .filter(QStringLiteral("New content in Intel: "))
                         .size(),
                 ChatLogFixture::startLines(Format::Client, QStringLiteral("Intel")).size() + 2);
    report(window, QStringLiteral("Urlen +2"));
    // The client starts a new log of the channel: what it is given from then on is news.
    const QString newIntel = QStringLiteral("Intel_20240315_190000_1111.txt");
    QVERIFY(sandbox->writeChatLog(
            newIntel, ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel"))));
    // The poll lets the window meet the new file before the report is in it. Written at once, the
    // report would be part of what the file held when it turned up and would not count as news.
    QVERIFY(WindowProbe::poll(&window));
    QVERIFY(sandbox->appendChatLog(
            newIntel,
            ChatLogFixture::line(Format::Client,
                                 QStringLiteral("[ 2024.03.15 19:01:00 ] Scout > Sobaseki +1"))));
    QVERIFY(WindowProbe::poll(&window));
    QCOMPARE(sandbox->spokenTexts(window.findChild<AlertSpeech *>()),
             QStringList({QStringLiteral("red,hostile"),
                          QStringLiteral("Urlen, 2 jumps, 2 hostiles"),
                          QStringLiteral("Sobaseki, 1 jump, 1 hostile")}));
}

// Each utterance takes 1.2 s: reports that come at once are heard one after another, whole and
// nearest first; an alert.list entry cuts off what is spoken, and the distance alerts go on after
// it.
void tst_Alerts::distanceAlertsTakeTurns()
{
    // Set before the window is built, so that its speech is slow from the start. The guard unsets
    // it even when a failed check leaves the function early, since the tests after this one share
    // the process.
    qputenv("CHATLOG_SENTINEL_TTS_SECONDS", "1.2");
    const auto unset = qScopeGuard([] { qunsetenv("CHATLOG_SENTINEL_TTS_SECONDS"); });
    writeLocalAndIntel();
    MainWindow window(sandbox->chatLogs());
    watchIntel(window, 3);
    QTRY_COMPARE(locationsShown(window), QStringLiteral("Kara Voss: Jita"));
    const auto lines = [](std::initializer_list<const char *> messages) {
        QByteArray bytes;
        for (const char *message : messages) {
            bytes += ChatLogFixture::line(Format::Client,
                                          QStringLiteral("[ 2024.03.15 18:47:00 ] Scout > ")
                                                  + QString::fromUtf8(message));
        }
        return bytes;
    };

    const qint64 written = QDateTime::currentMSecsSinceEpoch();
    // The farthest comes first and all three go into one append, so that a single poll finds them
    // and the order 1, 2, 3 jumps must come from sorting. The helper report is not used, as it
    // would let each one be spoken before the next.
    QVERIFY(sandbox->appendChatLog(intelFile,
                                   lines({"Hykkota +1", "Perimeter +2 sabre", "Urlen +3"})));
    QVERIFY(WindowProbe::poll(&window));
    const QStringList three{"Perimeter, 1 jump, 2 hostiles, Sabre", "Urlen, 2 jumps, 3 hostiles",
                            "Hykkota, 3 jumps, 1 hostile"};
    QTRY_COMPARE_WITH_TIMEOUT(sandbox->spokenTexts(), three, 8000);
    QCOMPARE(sandbox->cutOffTexts(), QStringList());
    const qint64 lastBegan = sandbox->spokenBeginnings().last();
    // Two utterances of 1.2 s come before the third, so it cannot begin sooner than 2.4 s after
    // the first. The limit of 4 s leaves 1.6 s for polling and starting, less than another whole
    // utterance and a half.
    QVERIFY2(lastBegan - written < 4000,
             qPrintable(QStringLiteral("the last began %1 ms after the lines")
                                .arg(lastBegan - written)));

    // While the first of two speaks, a line hits an alert.list entry.
    QVERIFY(sandbox->appendChatLog(intelFile, lines({"Ikuchi +1", "Niyabainen +1 nv"})));
    QVERIFY(WindowProbe::poll(&window));
    // Waits until the fourth text has begun, so that the keyword line arrives while it is being
    // spoken and the other is still waiting.
    QTRY_COMPARE(sandbox->spokenTexts().size(), 4);
    QVERIFY(sandbox->appendChatLog(intelFile, lines({"red on the undock"})));
    QVERIFY(WindowProbe::poll(&window));
    QTRY_COMPARE_WITH_TIMEOUT(sandbox->spokenTexts().size(), 6, 8000);
    QCOMPARE(sandbox->spokenTexts().mid(3),
             QStringList({"Ikuchi, 1 jump, 1 hostile", "red,hostile",
                          "Niyabainen, 1 jump, 1 hostile, no visual"}));
    // A text counts as spoken once it begins, so the one cut off stands in both lists. It is not
    // said again; the waiting one follows after the keyword alert.
    QCOMPARE(sandbox->cutOffTexts(), QStringList{"Ikuchi, 1 jump, 1 hostile"});
}

// A list of jump bridges pasted beside alert.list while the program runs, then changed.
void tst_Alerts::jumpBridgesAreRead()
{
    writeLocalAndIntel();
    MainWindow window(sandbox->chatLogs());
    watchIntel(window, 3);
    QTRY_COMPARE(locationsShown(window), QStringLiteral("Kara Voss: Jita"));
    // Silent, as Amarr is out of range without a bridge. It is the measure for the same system
    // after the list is read.
    report(window, QStringLiteral("Amarr +1"));

    const QString bridges = sandbox->workPath() + QStringLiteral("/jumpbridges.txt");
    // The part from the @ on is not taken for the system's name. The bridge makes Jita and Amarr
    // neighbours, hence "Amarr, 1 jump".
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("jumpbridges.txt"), "Jita @ 4-4 <-> Amarr\n"));
    QVERIFY(WindowProbe::poll(&window));
    QCOMPARE(WindowProbe::logMessages(&window).filter(QStringLiteral("Jump bridges: ")),
             QStringList{"Jump bridges: 1 from " + bridges});
    report(window, QStringLiteral("Amarr +2"));
    // Written again in place: the watcher tells.
    {
        // The braces close the file before the wait, so that what was written is out of the
        // buffer. No poll is made here, to leave the noticing to the watcher.
        QFile list(bridges);
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(list.write("Jita <-> Tama\nJita <-> nowhere\n") > 0);
    }
    QTRY_COMPARE(WindowProbe::logMessages(&window).filter(QStringLiteral("Jump bridges: ")).size(),
                 2);
    QCOMPARE(WindowProbe::logMessages(&window).filter(QStringLiteral("Skipped line ")),
             QStringList{"Skipped line 2 of " + bridges + ": Jita <-> nowhere"});
    report(window, QStringLiteral("Tama +3"));
    // The new list replaces the old one instead of adding to it: without its bridge Amarr is out
    // of range again and stays silent, while Tama is now 1 jump away.
    report(window, QStringLiteral("Amarr +4"));
    QCOMPARE(sandbox->spokenTexts(window.findChild<AlertSpeech *>()),
             QStringList({QStringLiteral("Amarr, 1 jump, 2 hostiles"),
                          QStringLiteral("Tama, 1 jump, 3 hostiles")}));
}

void tst_Alerts::rangeIsRemembered()
{
    writeLocalAndIntel();
    {
        // The first window is destroyed at the end of the block, before the second is built, as
        // between two runs of the program.
        MainWindow window(sandbox->chatLogs());
        setRange(window, 4);
    }
    MainWindow window(sandbox->chatLogs());
    auto *range = window.findChild<QSpinBox *>(QStringLiteral("spinBoxAlertJumps"));
    QCOMPARE(range->value(), 4);
    QCOMPARE(range->text(), QStringLiteral("4 jumps"));
    // In force once the window shows.
    window.show();
    QTRY_COMPARE(locationsShown(window), QStringLiteral("Kara Voss: Jita"));
    range->setValue(1);
    // The suffix follows the number, so 1 must not read "1 jumps".
    QCOMPARE(range->text(), QStringLiteral("1 jump"));
}

// Widgets need a QApplication, which this macro makes before running the tests. The moc file is
// included below it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(tst_Alerts)
#include "tst_alerts.moc"
