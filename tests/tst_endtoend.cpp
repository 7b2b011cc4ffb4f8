// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogfixture.h"
#include "programsession.h"
#include "testsandbox.h"
#include "windowprobe.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

using Format = ChatLogFixture::Format;

// Runs the built program as a process of its own and checks it from outside, through the files it
// reads, the texts it speaks and the way it ends. Each test prepares a sandbox, starts a
// ProgramSession in its work directory and then talks to the window by short requests such as
// "check", "value", "text" or "close". The program polls in its own time, so after each change to
// a log the test waits for the visible result before it goes on. The expected lists only grow and
// are compared whole, so an extra, missing or misplaced entry makes a later wait fail.
class tst_EndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void monitorsSpeaksAndFollowsRotation();
    void speaksSystemsNearTheCharacters();
    void quitsWhileSpeechConnects();
};

// Once its speech thread has set about making an engine, the program ends at once on Windows and
// through the runtime's own shutdown elsewhere (ProcessEnd).
#ifdef Q_OS_WIN
static constexpr bool endsThroughRuntimeOnceSpeechRan = false;
#else
static constexpr bool endsThroughRuntimeOnceSpeechRan = true;
#endif

// The program run as a process finds its chat logs in the sandbox only where the Documents
// folder can be moved there.
void tst_EndToEnd::initTestCase()
{
    // A skip in initTestCase skips all the tests of the class, so none of them needs to ask again.
    if (const QString why = TestSandbox::programCannotRun(); !why.isEmpty())
        QSKIP(qPrintable(why));
}

void tst_EndToEnd::monitorsSpeaksAndFollowsRotation()
{
    // Declared before the session and so destroyed after it: the directory outlives the object
    // that runs the program in it.
    TestSandbox sandbox;
    QVERIFY(sandbox.makeChatLogDirectory());
    const QString chatLogs = sandbox.chatLogPath() + u'/';
    const QString local = QStringLiteral("Local_20240315_184502_1234567890.txt");
    const QString newerLocal = QStringLiteral("Local_20240316_090000_1234567890.txt");
    const QString corp = QStringLiteral("Corp_20240315_184502_1234567890.txt");
    // The two lambdas belong together: client gives the bytes to write for a text, and shown gives
    // the text that reading that line back yields, which is what the log is expected to hold.
    const auto client = [](const QString &text) {
        return ChatLogFixture::line(Format::Client, text);
    };
    const auto shown = [](const QString &text) {
        return ChatLogFixture::readLine(Format::Client, text);
    };

    const QString hello = QStringLiteral("[ 2024.03.15 18:45:09 ] Ann > hello <b>all</b>");
    const QString help = QStringLiteral("[ 2024.03.15 18:45:10 ] Bob > need help at the gate");
    QVERIFY(sandbox.writeChatLog(local,
                                 ChatLogFixture::fileStart(Format::Client, QStringLiteral("Local"))
                                         + client(hello) + client(help)));
    // Plain bytes without a file start, so this channel's log also shows that a bare line is read.
    QVERIFY(sandbox.writeChatLog(corp, "corp one\n"));
    // The third entry is hit by no line of the test, so its text turning up in the speech would be
    // a false alert.
    QVERIFY(sandbox.writeWorkFile(QStringLiteral("alert.list"),
                                  "help:someone needs help\nred:hostile\nnobody:never\n"));

    // The files above have to be written first, because the program reads its list and its
    // channels as it starts.
    ProgramSession session(QStringLiteral(CHATLOG_SENTINEL_EXECUTABLE), sandbox.workPath());
    QVERIFY2(session.process.waitForStarted(), qPrintable(session.process.errorString()));
    const QJsonArray identity = session.ask({QStringLiteral("identity")}).toArray();
    QCOMPARE(identity.at(0).toString(), QStringLiteral(CHATLOG_SENTINEL_APP_ID));
    QVERIFY2(identity.at(1).toBool(), "the window's icon does not draw");
    // Corp comes first although its file was written second, so the order is not that of writing.
    QCOMPARE(session.strings({QStringLiteral("items"), QStringLiteral("listWidgetChatChannels")}),
             QStringList({QStringLiteral("Corp"), QStringLiteral("Local")}));
    QCOMPARE(session.strings({QStringLiteral("items"), QStringLiteral("listWidgetAlertKeyword")}),
             QStringList({QStringLiteral("help:someone needs help"), QStringLiteral("red:hostile"),
                          QStringLiteral("nobody:never")}));

    // Ticked before the channel is added, so Bob's line, already in the file, is spoken when the
    // file is first read.
    QVERIFY(session.ask({QStringLiteral("check"), QStringLiteral("checkBoxAlertOn"), true})
                    .toBool());
    QVERIFY(session.addChannel(QStringLiteral("Local")));

    QStringList expected = {QStringLiteral("Added channel: Local"),
                            QStringLiteral("Started watching file: ") + chatLogs + local};
    expected += WindowProbe::newContent(
            QStringLiteral("Local"),
            ChatLogFixture::startLines(Format::Client, QStringLiteral("Local"))
                    + QStringList{shown(hello), shown(help)});
    // Waiting for the whole list also keeps the steps apart: the next line is written only when
    // the program has caught up with this one.
    QTRY_COMPARE_WITH_TIMEOUT(session.messages(), expected, 10000);

    // A line that the client writes in two pieces.
    const QString red
            = QStringLiteral("[ 2024.03.15 18:45:11 ] Cid > RED in R\u00e9gion \U0001F680");
    const QByteArray redBytes = client(red);
    // The line has more than 31 characters, so the first piece ends inside it, without a line end.
    // The line must be shown once and whole; a reader that took the first piece for a line would
    // show two. The accented letter and the character outside the basic plane follow in the second
    // piece.
    QVERIFY(sandbox.appendChatLog(local, redBytes.first(31)));
    QVERIFY(sandbox.appendChatLog(local, redBytes.sliced(31)));
    expected += WindowProbe::newContent(QStringLiteral("Local"), {shown(red)});
    QTRY_COMPARE_WITH_TIMEOUT(session.messages(), expected, 10000);

    QVERIFY(session.addChannel(QStringLiteral("Corp")));
    expected += QStringList{QStringLiteral("Added channel: Corp"),
                            QStringLiteral("Started watching file: ") + chatLogs + corp};
    expected += WindowProbe::newContent(QStringLiteral("Corp"), {QStringLiteral("corp one")});
    QTRY_COMPARE_WITH_TIMEOUT(session.messages(), expected, 10000);

    // The client starts a newer file for Local: what it holds when it turns up is not shown.
    // Local is polled before Corp, so once Corp's next line is shown the newer file has been met.
    const QString staging = sandbox.workPath() + u'/' + newerLocal;
    {
        QFile file(staging);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ChatLogFixture::fileStart(Format::Client, QStringLiteral("Local"))
                   + client(QStringLiteral("[ 2024.03.16 09:00:01 ] Eve > red but old")));
    }
    // The block above has closed the file by now, which writes out its buffer and which Windows
    // asks for before a rename.
    QVERIFY(QFile::rename(staging, chatLogs + newerLocal));
    QVERIFY(sandbox.appendChatLog(corp, "corp two\n"));
    // Only Corp's line is expected: the change to the newer file is not logged, and neither is
    // "red but old", which also must not be spoken.
    expected += WindowProbe::newContent(QStringLiteral("Corp"), {QStringLiteral("corp two")});
    QTRY_COMPARE_WITH_TIMEOUT(session.messages(), expected, 10000);

    const QString again = QStringLiteral("[ 2024.03.16 09:00:02 ] Dan > HELP again");
    // Goes to the old file before the newer one gets its line. If the old file were still
    // followed, its line would stand in the log before the expected one.
    QVERIFY(sandbox.appendChatLog(local, client(QStringLiteral("old file, never shown"))));
    QVERIFY(sandbox.appendChatLog(newerLocal, client(again)));
    expected += WindowProbe::newContent(QStringLiteral("Local"), {shown(again)});
    QTRY_COMPARE_WITH_TIMEOUT(session.messages(), expected, 10000);

    // With Start unticked a hit is shown but not spoken.
    QVERIFY(session.ask({QStringLiteral("check"), QStringLiteral("checkBoxAlertOn"), false})
                    .toBool());
    const QString quiet = QStringLiteral("[ 2024.03.16 09:00:03 ] Fay > red quietly");
    QVERIFY(sandbox.appendChatLog(newerLocal, client(quiet)));
    expected += WindowProbe::newContent(QStringLiteral("Local"), {shown(quiet)});
    QTRY_COMPARE_WITH_TIMEOUT(session.messages(), expected, 10000);

    // Speech has a thread of its own: a last hit, spoken, shows that the quiet one was not.
    QVERIFY(session.ask({QStringLiteral("check"), QStringLiteral("checkBoxAlertOn"), true})
                    .toBool());
    const QString last = QStringLiteral("[ 2024.03.16 09:00:04 ] Gus > last red");
    QVERIFY(sandbox.appendChatLog(newerLocal, client(last)));
    // Four texts for the lines of Bob, Cid, Dan and Gus, in that order. Eve's line was in the
    // newer file when it turned up and Fay's came with Start off, so either of them would put one
    // more "red,hostile" into the list.
    QTRY_COMPARE_WITH_TIMEOUT(
            sandbox.spokenTexts(),
            QStringList({QStringLiteral("help,someone needs help"), QStringLiteral("red,hostile"),
                         QStringLiteral("help,someone needs help"), QStringLiteral("red,hostile")}),
            10000);

    session.ask({QStringLiteral("close")});
    // The end is waited for with a limit, so a program that hangs on closing fails the test
    // instead of stalling it.
    QVERIFY(session.waitForEnd(10000));
    QCOMPARE(session.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.process.exitCode(), 0);
    // Speech has run here, so the way the program ends is the one set for this platform at the
    // top.
    QCOMPARE(session.endedThroughRuntime(), endsThroughRuntimeOnceSpeechRan);
}

// A scout reports systems in an intel channel while the player's characters move.
void tst_EndToEnd::speaksSystemsNearTheCharacters()
{
    TestSandbox sandbox;
    QVERIFY(sandbox.makeChatLogDirectory());
    // Sessions of today, which no downtime has ended.
    const QString today = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd_HHmmss");
    // Both names have the same date and time and differ only in the last number, so each character
    // has a log of her or his own and neither is taken for a newer file of the other.
    const QString karasLocal = QStringLiteral("Local_%1_1111.txt").arg(today);
    const QString ivosLocal = QStringLiteral("Local_%1_2222.txt").arg(today);
    const QString intel = QStringLiteral("Intel_20240315_184502_1111.txt");
    const auto entered = [](const QString &system) {
        return ChatLogFixture::line(
                Format::Client,
                QStringLiteral("[ 2024.03.15 18:46:00 ] EVE System > Channel changed to Local : ")
                        + system);
    };
    // The listener in the file's start says whose log it is; the line after it says where that
    // character is.
    const auto localLog = [&](const QString &listener, const QString &system) {
        return ChatLogFixture::fileStart(Format::Client, QStringLiteral("Local"), listener)
                + entered(system);
    };
    QVERIFY(sandbox.writeChatLog(karasLocal,
                                 localLog(QStringLiteral("Kara Voss"), QStringLiteral("Jita"))));
    QVERIFY(sandbox.writeChatLog(
            intel, ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel"))));
    QVERIFY(sandbox.writeWorkFile(QStringLiteral("alert.list"), "red:hostile\n"));

    ProgramSession session(QStringLiteral(CHATLOG_SENTINEL_EXECUTABLE), sandbox.workPath());
    QVERIFY2(session.process.waitForStarted(), qPrintable(session.process.errorString()));
    // With nothing set before, the distance alerts are off.
    QCOMPARE(session.ask({QStringLiteral("text"), QStringLiteral("spinBoxAlertJumps")}).toString(),
             QStringLiteral("Off"));
    QVERIFY(session.ask({QStringLiteral("check"), QStringLiteral("checkBoxAlertOn"), true})
                    .toBool());
    QVERIFY(session.addChannel(QStringLiteral("Intel")));
    const QString started
            = QStringLiteral("Started watching file: ") + sandbox.chatLogPath() + u'/' + intel;
    // Waits until the file is being watched, so that every report below is a new line and not one
    // found when the channel was added.
    QTRY_VERIFY_WITH_TIMEOUT(session.messages().contains(started), 10000);
    const auto report = [&](const QString &message) {
        return sandbox.appendChatLog(
                intel,
                ChatLogFixture::line(Format::Client,
                                     QStringLiteral("[ 2024.03.15 18:47:00 ] Scout > ") + message));
    };
    const auto spoken = [&] {
        return sandbox.spokenTexts();
    };
    const auto located = [&] {
        return session.ask({QStringLiteral("text"), QStringLiteral("labelLocations")}).toString();
    };

    // Off: the keyword alert only, and nothing of the characters' whereabouts.
    QVERIFY(report(QStringLiteral("Sobaseki +3 red")));
    QTRY_COMPARE_WITH_TIMEOUT(spoken(), QStringList{QStringLiteral("red,hostile")}, 10000);
    // Checked after the keyword alert was heard, by which time the program has dealt with the
    // line.
    QCOMPARE(session.messages().filter(QStringLiteral("Location")), QStringList());
    QCOMPARE(located(), QString());

    QCOMPARE(session.ask({QStringLiteral("value"), QStringLiteral("spinBoxAlertJumps"), 3}).toInt(),
             3);
    // The range is of use only when a location is known, so the first report waits for the label.
    QTRY_COMPARE_WITH_TIMEOUT(located(), QStringLiteral("Kara Voss: Jita"), 10000);
    QStringList expected{QStringLiteral("red,hostile")};
    // No "red" in it, so the distance alert stands alone. The earlier report of the same system
    // was made while the range was off and does not silence this one.
    QVERIFY(report(QStringLiteral("Sobaseki +1")));
    expected.append(QStringLiteral("Sobaseki, 1 jump, 1 hostile"));
    QTRY_COMPARE_WITH_TIMEOUT(spoken(), expected, 10000);

    // Four jumps away: nothing. She jumps, and it is three.
    QVERIFY(report(QStringLiteral("Uitra 2 neuts")));
    QVERIFY(sandbox.appendChatLog(karasLocal, entered(QStringLiteral("Perimeter"))));
    QTRY_COMPARE_WITH_TIMEOUT(located(), QStringLiteral("Kara Voss: Perimeter"), 10000);
    // Written in small letters but spoken as "Uitra", so the name is found whatever its case and
    // said in the map's spelling; "neuts" becomes "neutrals".
    QVERIFY(report(QStringLiteral("uitra 2 neuts")));
    expected.append(QStringLiteral("Uitra, 3 jumps, 2 neutrals"));

    QTRY_COMPARE_WITH_TIMEOUT(spoken(), expected, 10000);

    // A second client logs in: the nearer character is named.
    QVERIFY(sandbox.writeChatLog(ivosLocal,
                                 localLog(QStringLiteral("Ivo Renn"), QStringLiteral("Amarr"))));
    // Ivo stands before Kara although he came second, so the label is not in the order of arrival.
    QTRY_COMPARE_WITH_TIMEOUT(located(),
                              QStringLiteral("Ivo Renn: Amarr \u00b7 Kara Voss: Perimeter"), 10000);
    // With one character located, the text named nobody. With two it says from whom the distance
    // is counted: Ivo in Amarr is 1 jump away, nearer than Kara in Perimeter.
    QVERIFY(report(QStringLiteral("Kor-Azor Prime +5")));
    expected.append(QStringLiteral("Kor-Azor Prime, 1 jump from Ivo Renn, 5 hostiles"));
    QTRY_COMPARE_WITH_TIMEOUT(spoken(), expected, 10000);
    // One message for each place a character turns up in, in the order of events; the many polls
    // between them add none.
    QCOMPARE(session.messages().filter(QStringLiteral("Location: ")),
             QStringList({QStringLiteral("Location: Kara Voss in Jita"),
                          QStringLiteral("Location: Kara Voss in Perimeter"),
                          QStringLiteral("Location: Ivo Renn in Amarr")}));

    // Off again: only the keyword alert.
    QCOMPARE(
            session.ask({QStringLiteral("value"), QStringLiteral("spinBoxAlertJumps"), -1}).toInt(),
            -1);
    // Kara is in Perimeter itself, the nearest a report can be, and still only the keyword is
    // heard.
    QVERIFY(report(QStringLiteral("Perimeter red")));
    expected.append(QStringLiteral("red,hostile"));
    QTRY_COMPARE_WITH_TIMEOUT(spoken(), expected, 10000);
    QCOMPARE(located(), QString());

    session.ask({QStringLiteral("close")});
    QVERIFY(session.waitForEnd(10000));
    QCOMPARE(session.process.exitCode(), 0);
}

// A speech service that does not answer must not keep the program from ending when the window
// is closed.
void tst_EndToEnd::quitsWhileSpeechConnects()
{
    TestSandbox sandbox;
    QVERIFY(sandbox.makeChatLogDirectory());
    QVERIFY(sandbox.writeWorkFile(QStringLiteral("alert.list"), "red:hostile\n"));
    const QString hold = sandbox.workPath() + QStringLiteral("/hold");
    QVERIFY(sandbox.writeWorkFile(QStringLiteral("hold"), QByteArray()));
    // Set only around the start of the program: the process takes a copy of the environment as it
    // starts, so the variable can be unset right after and is not passed on to later ones.
    qputenv("CHATLOG_SENTINEL_TTS_HOLD", QFile::encodeName(hold));
    ProgramSession session(QStringLiteral(CHATLOG_SENTINEL_EXECUTABLE), sandbox.workPath());
    qunsetenv("CHATLOG_SENTINEL_TTS_HOLD");
    QVERIFY2(session.process.waitForStarted(), qPrintable(session.process.errorString()));
    // Closing before this state is reached would test an ordinary end, with speech not yet waiting
    // for anything.
    QTRY_COMPARE_WITH_TIMEOUT(session.ask({QStringLiteral("speech")}).toString(),
                              QStringLiteral("Connecting"), 10000);

    session.ask({QStringLiteral("close")});
    QVERIFY(session.waitForEnd(10000));
    // The file is still there, so the program did not end merely because speech was let go.
    QVERIFY(QFile::exists(hold));
    QCOMPARE(session.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.process.exitCode(), 0);
    // No event at all: the program ended while the engine was still being waited for, before it
    // recorded anything.
    QCOMPARE(sandbox.engineEvents(), QStringList());
    QCOMPARE(session.endedThroughRuntime(), endsThroughRuntimeOnceSpeechRan);
}

// The windows belong to the other process, so this one needs only a QCoreApplication and runs
// without a display of its own.
QTEST_GUILESS_MAIN(tst_EndToEnd)
#include "tst_endtoend.moc"
