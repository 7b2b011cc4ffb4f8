// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogfixture.h"
#include "mainwindow.h"
#include "testsandbox.h"
#include "windowprobe.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QTest>
#include <QTextToSpeech>

// The speech engine as the window meets it: started once the window shows, and every fall into
// its error state told in the activity log, once. The recording engine fails on request.
class tst_Speech : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsOnceTheWindowIsPainted();
    void failureAtStartIsLoggedOnce_data();
    void failureAtStartIsLoggedOnce();
    void failureAtSayIsLoggedOncePerFall();
    // Qt keeps the engines it has found for the life of the process, so this runs on its own.
    void noEngineInstalled();

private:
    void showAndWaitForSpeech(MainWindow &window);
    void monitorWithAlerts(MainWindow &window);
    void deliverHits(MainWindow &window, int count);
    QStringList failures(const MainWindow &window) const;

    std::unique_ptr<TestSandbox> sandbox;
    bool engineLooked = false;
};

static const QString localFile = QStringLiteral("Local_20240315_184502_1234567890.txt");
static const QString failurePrefix = QStringLiteral("Alerts cannot be spoken: ");

void tst_Speech::init()
{
    sandbox = std::make_unique<TestSandbox>();
    QVERIFY(sandbox->isValid());
    QVERIFY(sandbox->makeChatLogDirectory());
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), "cyno:cyno up\n"));
    QVERIFY(sandbox->writeChatLog(localFile, QByteArray()));
}

void tst_Speech::cleanup()
{
    qunsetenv("CHATLOG_SENTINEL_TTS_FAIL");
    sandbox.reset();
}

void tst_Speech::showAndWaitForSpeech(MainWindow &window)
{
    engineLooked = true;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.findChild<QTextToSpeech *>());
}

void tst_Speech::monitorWithAlerts(MainWindow &window)
{
    window.findChild<QCheckBox *>(QStringLiteral("checkBoxAlertOn"))->setChecked(true);
    QVERIFY(WindowProbe::addChannel(&window, QStringLiteral("Local")));
    QVERIFY(QMetaObject::invokeMethod(&window, "checkFileUpdates"));
}

void tst_Speech::deliverHits(MainWindow &window, int count)
{
    for (int i = 0; i < count; ++i) {
        QVERIFY(sandbox->appendChatLog(
                localFile, ChatLogFixture::line(ChatLogFixture::Format::Client, "cyno on gate")));
        QVERIFY(QMetaObject::invokeMethod(&window, "checkFileUpdates"));
    }
}

QStringList tst_Speech::failures(const MainWindow &window) const
{
    QStringList lines;
    for (const QString &message : WindowProbe::logMessages(&window)) {
        if (message.startsWith(failurePrefix))
            lines.append(message.mid(failurePrefix.size()));
    }
    return lines;
}

void tst_Speech::startsOnceTheWindowIsPainted()
{
    MainWindow window;
    QVERIFY(!window.findChild<QTextToSpeech *>());
    showAndWaitForSpeech(window);
    auto *speech = window.findChild<QTextToSpeech *>();
    QCOMPARE(speech->parent(), &window);
    QCOMPARE(speech->engine(), QStringLiteral("recorder"));
    QCOMPARE(failures(window), QStringList());
    monitorWithAlerts(window);
    deliverHits(window, 1);
    QCOMPARE(sandbox->spokenTexts(), QStringList{QStringLiteral("cyno,cyno up")});
}

void tst_Speech::failureAtStartIsLoggedOnce_data()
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

void tst_Speech::failureAtStartIsLoggedOnce()
{
    QFETCH(QByteArray, stage);
    QFETCH(QString, failure);

    qputenv("CHATLOG_SENTINEL_TTS_FAIL", stage);
    MainWindow window;
    showAndWaitForSpeech(window);
    QCOMPARE(failures(window).size(), 1);
    QVERIFY2(QRegularExpression(failure).match(failures(window).first()).hasMatch(),
             qPrintable(failures(window).first()));
    // The alerts it then cannot speak add nothing to the log.
    monitorWithAlerts(window);
    deliverHits(window, 3);
    QCOMPARE(failures(window).size(), 1);
    QCOMPARE(sandbox->spokenTexts(), QStringList());
}

void tst_Speech::failureAtSayIsLoggedOncePerFall()
{
    MainWindow window;
    showAndWaitForSpeech(window);
    monitorWithAlerts(window);
    const QString failure = QStringLiteral(
            "speech engine \"recorder\" failed in playback: the recorder was told to fail");

    qputenv("CHATLOG_SENTINEL_TTS_FAIL", "say");
    deliverHits(window, 3);
    QCOMPARE(failures(window), QStringList{failure});
    // It speaks again, and falls again: a second line.
    qunsetenv("CHATLOG_SENTINEL_TTS_FAIL");
    deliverHits(window, 1);
    QCOMPARE(sandbox->spokenTexts(), QStringList{QStringLiteral("cyno,cyno up")});
    qputenv("CHATLOG_SENTINEL_TTS_FAIL", "say");
    deliverHits(window, 2);
    QCOMPARE(failures(window), QStringList({failure, failure}));
    QCOMPARE(sandbox->spokenTexts().size(), 1);
}

void tst_Speech::noEngineInstalled()
{
    if (engineLooked)
        QSKIP("engines were looked for already; the test entry tst_speech_noengine runs this");
    const QStringList paths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({sandbox->workPath()});
    {
        MainWindow window;
        showAndWaitForSpeech(window);
        QCOMPARE(failures(window).size(), 1);
        QVERIFY2(failures(window).first().startsWith(
                         QStringLiteral("no speech engine is installed")),
                 qPrintable(failures(window).first()));
    }
    QCoreApplication::setLibraryPaths(paths);
}

QTEST_MAIN(tst_Speech)
#include "tst_speech.moc"
