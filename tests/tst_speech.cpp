// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogfixture.h"
#include "mainwindow.h"
#include "speech/alertspeech.h"
#include "speech/processend.h"
#include "testsandbox.h"
#include "windowprobe.h"

#include <QCheckBox>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// Speech as the window and a player meet it: the engine connects once the window shows, without
// holding the window up; an outage is told once, and speech comes back by itself on a fresh
// engine. The recording engine fails, comes back and connects slowly on request.
class tst_Speech : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsOnceTheWindowIsPainted();
    void failureAtStartIsLogged_data();
    void failureAtStartIsLogged();
    void outageAtFirstSayEnds();
    void failsAtCreationUntilServiceIsBack();
    void alertWhileConnectingIsSpokenOnceReady();
    void untoldUtteranceEndsInTime();
    void closingWhileConnecting();
    void processEnd();
    // Qt keeps the engines it has found for the life of the process, so this runs on its own.
    void noEngineInstalled();

private:
    void waitOutRetryInterval(const QSignalSpy &messages);

    std::unique_ptr<TestSandbox> sandbox;
    bool engineLooked = false;
};

static const QString localFile = QStringLiteral("Local_20240315_184502_1234567890.txt");
static const QString failurePrefix = QStringLiteral("Alerts cannot be spoken: ");
static const QString recovered = QStringLiteral("Alerts can be spoken again");
// Long enough that the alerts a test gives right after a failure come well within it.
static constexpr std::chrono::milliseconds retryInterval = 2s;

static QStringList speechLines(const QWidget *window)
{
    QStringList lines;
    for (const QString &message : WindowProbe::logMessages(window)) {
        if (message.startsWith(failurePrefix) || message == recovered)
            lines.append(message);
    }
    return lines;
}

static QStringList messagesOf(const QSignalSpy &spy)
{
    QStringList messages;
    for (const QList<QVariant> &arguments : spy)
        messages.append(arguments.at(0).toString());
    return messages;
}

static QString holdPath(const TestSandbox &sandbox)
{
    return sandbox.workPath() + QStringLiteral("/hold");
}

void tst_Speech::init()
{
    sandbox = std::make_unique<TestSandbox>();
    QVERIFY(sandbox->isValid());
    QVERIFY(sandbox->makeChatLogDirectory());
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), "cyno:cyno up\n"));
    QVERIFY(sandbox->writeChatLog(localFile, QByteArray()));
    qputenv("CHATLOG_SENTINEL_TTS_HOLD", QFile::encodeName(holdPath(*sandbox)));
}

void tst_Speech::cleanup()
{
    qunsetenv("CHATLOG_SENTINEL_TTS_FAIL");
    QFile::remove(holdPath(*sandbox));
    qunsetenv("CHATLOG_SENTINEL_TTS_HOLD");
    sandbox.reset();
}

// Waits until the retry interval has passed since the failure that the last message told.
void tst_Speech::waitOutRetryInterval(const QSignalSpy &messages)
{
    QTRY_VERIFY(!messages.isEmpty() && messages.last().at(0).toString().startsWith(failurePrefix));
    QTest::qWait(int((retryInterval + 200ms).count()));
}

void tst_Speech::startsOnceTheWindowIsPainted()
{
    engineLooked = true;
    MainWindow window(sandbox->chatLogs());
    auto *speech = window.findChild<AlertSpeech *>();
    QVERIFY(speech);
    QCOMPARE(speech->state(), AlertSpeech::Off);
    QTest::qWait(50);
    QCOMPARE(sandbox->engineEvents(), QStringList());
    // What decides how the process ends on Windows (ProcessEnd).
    QVERIFY(!AlertSpeech::engineTried());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(speech->state(), AlertSpeech::Ready);
    QCOMPARE(sandbox->engineEvents(), QStringList{QStringLiteral("made")});
    QVERIFY(AlertSpeech::engineTried());
    window.findChild<QCheckBox *>(QStringLiteral("checkBoxAlertOn"))->setChecked(true);
    QVERIFY(WindowProbe::addChannel(&window, QStringLiteral("Local")));
    QVERIFY(sandbox->appendChatLog(
            localFile, ChatLogFixture::line(ChatLogFixture::Format::Client, "cyno on gate")));
    QTRY_COMPARE_WITH_TIMEOUT(sandbox->spokenTexts(speech),
                              QStringList{QStringLiteral("cyno,cyno up")}, 10000);
    QCOMPARE(speechLines(&window), QStringList());
}

void tst_Speech::failureAtStartIsLogged_data()
{
    QTest::addColumn<QByteArray>("stage");
    QTest::addColumn<QString>("failure");
    // Qt 6.4 names the engine that it could not make; later versions name none.
    QTest::newRow("no engine is made")
            << QByteArray("load")
            << QStringLiteral("^(speech engine \"recorder\" failed|no speech engine could be "
                              "started \\(installed: (.*, )?recorder\\b)");
    QTest::newRow("engine starts in its error state")
            << QByteArray("start")
            << QStringLiteral("^speech engine \"recorder\" failed in initialization: the "
                              "recorder was told to fail at start$");
}

void tst_Speech::failureAtStartIsLogged()
{
    QFETCH(QByteArray, stage);
    QFETCH(QString, failure);

    engineLooked = true;
    qputenv("CHATLOG_SENTINEL_TTS_FAIL", stage);
    MainWindow window(sandbox->chatLogs());
    window.show();
    QTRY_COMPARE(window.findChild<AlertSpeech *>()->state(), AlertSpeech::Failed);
    QTRY_COMPARE(speechLines(&window).size(), 1);
    const QString line = speechLines(&window).first();
    QVERIFY2(line.startsWith(failurePrefix), qPrintable(line));
    QVERIFY2(QRegularExpression(failure).match(line.mid(failurePrefix.size())).hasMatch(),
             qPrintable(line));
}

void tst_Speech::outageAtFirstSayEnds()
{
    engineLooked = true;
    AlertSpeech speech(nullptr, retryInterval);
    QSignalSpy messages(&speech, &AlertSpeech::message);
    speech.start();
    QTRY_COMPARE(speech.state(), AlertSpeech::Ready);

    qputenv("CHATLOG_SENTINEL_TTS_FAIL", "say");
    speech.say(QStringLiteral("first"));
    // Within the interval: dropped, with no engine made for it and nothing more told.
    QTRY_COMPARE(messages.size(), 1);
    speech.say(QStringLiteral("second"));
    speech.say(QStringLiteral("third"));
    qunsetenv("CHATLOG_SENTINEL_TTS_FAIL");
    waitOutRetryInterval(messages);
    speech.say(QStringLiteral("fourth"));

    QCOMPARE(sandbox->spokenTexts(&speech), QStringList{QStringLiteral("fourth")});
    QTRY_COMPARE(messagesOf(messages),
                 QStringList({failurePrefix
                                      + QStringLiteral("speech engine \"recorder\" failed in "
                                                       "playback: the recorder was told to fail"),
                              recovered}));
    // The engine that had worked failed at the first text, which a fresh engine then tried at
    // once; the fourth text had an engine of its own.
    QCOMPARE(sandbox->engineEvents(), QStringList({"made", "gone", "made", "gone", "made"}));
    QTRY_COMPARE(speech.state(), AlertSpeech::Ready);
}

void tst_Speech::failsAtCreationUntilServiceIsBack()
{
    engineLooked = true;
    qputenv("CHATLOG_SENTINEL_TTS_FAIL", "start");
    AlertSpeech speech(nullptr, retryInterval);
    QSignalSpy messages(&speech, &AlertSpeech::message);
    speech.start();
    QTRY_COMPARE(messages.size(), 1);
    speech.say(QStringLiteral("too soon"));
    waitOutRetryInterval(messages);
    // Nothing was tried while nothing was to be said.
    QCOMPARE(sandbox->engineEvents(), QStringList{QStringLiteral("made")});

    speech.say(QStringLiteral("still down"));
    QTRY_COMPARE(sandbox->engineEvents(), QStringList({"made", "gone", "made"}));
    QTRY_COMPARE(speech.state(), AlertSpeech::Failed);
    qunsetenv("CHATLOG_SENTINEL_TTS_FAIL");
    speech.say(QStringLiteral("within the interval again"));
    QTest::qWait(int((retryInterval + 200ms).count()));
    speech.say(QStringLiteral("back"));

    QCOMPARE(sandbox->spokenTexts(&speech), QStringList{QStringLiteral("back")});
    QTRY_COMPARE(messagesOf(messages),
                 QStringList({failurePrefix
                                      + QStringLiteral("speech engine \"recorder\" failed in "
                                                       "initialization: the recorder was told to "
                                                       "fail at start"),
                              recovered}));
    QCOMPARE(sandbox->engineEvents(), QStringList({"made", "gone", "made", "gone", "made"}));
}

void tst_Speech::alertWhileConnectingIsSpokenOnceReady()
{
    engineLooked = true;
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("hold"), QByteArray()));
    AlertSpeech speech;
    speech.start();
    QTRY_COMPARE(speech.state(), AlertSpeech::Connecting);
    speech.say(QStringLiteral("cyno,cyno up"));
    speech.say(QStringLiteral("red,hostile"));
    // This thread went on while the engine connects, and the texts wait for it.
    QTest::qWait(100);
    QCOMPARE(speech.state(), AlertSpeech::Connecting);
    QCOMPARE(sandbox->spokenTexts(), QStringList());

    QVERIFY(QFile::remove(holdPath(*sandbox)));
    QTRY_COMPARE(speech.state(), AlertSpeech::Ready);
    QCOMPARE(sandbox->spokenTexts(&speech),
             QStringList({QStringLiteral("cyno,cyno up"), QStringLiteral("red,hostile")}));
    QCOMPARE(sandbox->engineEvents(), QStringList{QStringLiteral("made")});
}

// An engine that never tells that it began or ended does not keep the alerts that wait from being
// spoken: each is taken to have ended when it has had its time to begin.
void tst_Speech::untoldUtteranceEndsInTime()
{
    engineLooked = true;
    qputenv("CHATLOG_SENTINEL_TTS_FAIL", "tell");
    const auto unset = qScopeGuard([] { qunsetenv("CHATLOG_SENTINEL_TTS_FAIL"); });
    AlertSpeech speech(nullptr, retryInterval, 300ms);
    speech.start();
    QTRY_COMPARE(speech.state(), AlertSpeech::Ready);
    speech.sayInTurn({{1, 2, QStringLiteral("Urlen, 2 jumps")}});
    speech.sayInTurn({{2, 1, QStringLiteral("Perimeter, 1 jump")}});
    QTRY_COMPARE(
            sandbox->spokenTexts(),
            QStringList({QStringLiteral("Perimeter, 1 jump"), QStringLiteral("Urlen, 2 jumps")}));
    const QList<qint64> began = sandbox->spokenBeginnings();
    QVERIFY2(began[1] - began[0] >= 250,
             qPrintable(QStringLiteral("the second began %1 ms after the first")
                                .arg(began[1] - began[0])));
}

void tst_Speech::closingWhileConnecting()
{
    engineLooked = true;
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("hold"), QByteArray()));
    {
        MainWindow window(sandbox->chatLogs());
        window.show();
        QTRY_COMPARE(window.findChild<AlertSpeech *>()->state(), AlertSpeech::Connecting);
        window.close();
    }
    // The window went while its engine was still connecting.
    QCOMPARE(sandbox->engineEvents(), QStringList());
    // The thread left behind ends by itself once the engine is made, and takes the engine along.
    QVERIFY(QFile::remove(holdPath(*sandbox)));
    QTRY_COMPARE(sandbox->engineEvents(), QStringList({"made", "gone"}));
}

// The status comes back for main to return, and the runtime's shutdown to run, unless speech
// holds up the end on Windows, where the process then ends at once (tst_endtoend shows it).
void tst_Speech::processEnd()
{
    QCOMPARE(ProcessEnd::finish(7, false), 7);
#ifndef Q_OS_WIN
    QCOMPARE(ProcessEnd::finish(7, true), 7);
#endif
}

void tst_Speech::noEngineInstalled()
{
    if (engineLooked)
        QSKIP("engines were looked for already; the test entry tst_speech_noengine runs this");
    const QStringList paths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({sandbox->workPath()});
    {
        MainWindow window(sandbox->chatLogs());
        window.show();
        QTRY_COMPARE(speechLines(&window).size(), 1);
        QVERIFY2(speechLines(&window).first().startsWith(
                         failurePrefix + QStringLiteral("no speech engine is installed")),
                 qPrintable(speechLines(&window).first()));
    }
    QCoreApplication::setLibraryPaths(paths);
}

QTEST_MAIN(tst_Speech)
#include "tst_speech.moc"
