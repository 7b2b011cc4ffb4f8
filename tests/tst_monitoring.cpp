// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogfixture.h"
#include "logs/gametime.h"
#include "mainwindow.h"
#include "speech/alertspeech.h"
#include "testsandbox.h"
#include "windowprobe.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/time.h>
#endif

using Format = ChatLogFixture::Format;

// Runs a MainWindow over chat logs in a sandbox directory and checks what its polls write to the
// log. A test writes a channel's first file, builds the window, adds the channel, then alternates
// file changes with polls. After each step it compares the messages that are new since the last
// look. Taking the new messages uses them up through messagesSeen, so the order of polls and
// comparisons within a test is part of what it checks. Several tests run once per file format,
// with the rows coming from formats().
class tst_Monitoring : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test takes the rows of a test from the slot with the same name plus _data and does not
    // run that slot as a test. Renaming one of the pair without the other leaves QFETCH without
    // its column.
    void addReadsNewestFileFromStart_data() { formats(); }
    void addReadsNewestFileFromStart();
    void addTwiceAddsOnce();
    void addWithoutSelectionOrFile();
    void appendsBetweenPolls_data() { formats(); }
    void appendsBetweenPolls();
    void lineWrittenInPieces_data() { formats(); }
    void lineWrittenInPieces();
    void unfinishedLineIsTakenWhenFileStopsGrowing_data() { formats(); }
    void unfinishedLineIsTakenWhenFileStopsGrowing();
    void rotationSkipsWhatNewFileHolds_data() { formats(); }
    void rotationSkipsWhatNewFileHolds();
    void truncatedOrReplacedFileIsReadFromStart_data();
    void truncatedOrReplacedFileIsReadFromStart();
    void channelsInMonitorListOrder();
    void largeReadIsLoggedWholeAndInOrder_data() { formats(); }
    void largeReadIsLoggedWholeAndInOrder();
    void logStaysFreeForItsWriter_data();
    void logStaysFreeForItsWriter();
    void fileThatCannotBeOpened();
    void logInADeepFolder();
    void oddBytesAreDeliveredOnce();
    void hugeLineWithoutLineEnd();
    void timerPolls();
    void listingIsTakenAgainWhenDirectoryChanges();
    void twoClientsInOneChannel();

private:
    static void formats();
    QString logPath(const QString &fileName) const;
    void write(const QString &fileName, const QByteArray &bytes);
    void append(const QString &fileName, const QByteArray &bytes);
    static void addChannel(MainWindow &window, const QString &channel);
    static void poll(MainWindow &window);
    // Adds the channel and reads what its newest file holds, so that only later lines count.
    void monitorFromNow(MainWindow &window, const QString &channel);
    // Log messages written since the last call.
    QStringList newMessages(const MainWindow &window);

    // Made anew by init for each test and each data row. The windows are locals of the test
    // functions, so they are gone before cleanup deletes the directory they read.
    std::unique_ptr<TestSandbox> sandbox;
    // Count of log messages that newMessages has already returned. It refers to the log of one
    // window, so a test that built a second window would have to set it back to 0 itself.
    qsizetype messagesSeen = 0;
};

static const QString localFile = QStringLiteral("Local_20240315_184502_1234567890.txt");

// Expected texts for lines written with chatLines. They go through the fixture with the format, so
// any difference between what is written and what is read stays in one place.
static QStringList readLines(Format format, const QStringList &texts)
{
    QStringList lines;
    for (const QString &text : texts)
        lines.append(ChatLogFixture::readLine(format, text));
    return lines;
}

static QByteArray chatLines(Format format, const QStringList &texts)
{
    QByteArray bytes;
    for (const QString &text : texts)
        bytes += ChatLogFixture::line(format, text);
    return bytes;
}

// Lines that differ from each other in their number, so a lost, repeated or swapped line shows up
// in a comparison.
static QStringList numberedLines(const QString &prefix, int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts.append(QStringLiteral("[ 2024.03.15 18:45:%1 ] Pilot %1 > %2 %1")
                             .arg(i, 2, 10, QLatin1Char('0'))
                             .arg(prefix));
    return texts;
}

void tst_Monitoring::formats()
{
    QTest::addColumn<Format>("format");
    QTest::newRow("client") << Format::Client;
    QTest::newRow("UTF-8") << Format::Utf8;
}

// Qt Test calls this before each test function and each row, and skips the test if a check here
// fails.
void tst_Monitoring::init()
{
    sandbox = std::make_unique<TestSandbox>();
    QVERIFY(sandbox->isValid());
    QVERIFY(sandbox->makeChatLogDirectory());
    // Starts each test with an empty alert list. A test that needs alerts overwrites the file
    // before it builds its window.
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), QByteArray()));
    messagesSeen = 0;
}

void tst_Monitoring::cleanup()
{
    sandbox.reset();
}

QString tst_Monitoring::logPath(const QString &fileName) const
{
    return sandbox->chatLogPath() + u'/' + fileName;
}

void tst_Monitoring::write(const QString &fileName, const QByteArray &bytes)
{
    QVERIFY(sandbox->writeChatLog(fileName, bytes));
}

void tst_Monitoring::append(const QString &fileName, const QByteArray &bytes)
{
    QVERIFY(sandbox->appendChatLog(fileName, bytes));
}

// A failed check returns from this helper only. Qt Test records the failure, but the calling test
// goes on to its next statement.
void tst_Monitoring::addChannel(MainWindow &window, const QString &channel)
{
    QVERIFY2(WindowProbe::addChannel(&window, channel), qPrintable(channel));
}

void tst_Monitoring::poll(MainWindow &window)
{
    QVERIFY(WindowProbe::poll(&window));
}

void tst_Monitoring::monitorFromNow(MainWindow &window, const QString &channel)
{
    addChannel(window, channel);
    poll(window);
    // The result is dropped on purpose: the call only moves messagesSeen past the messages of
    // adding the channel and of the first read.
    newMessages(window);
}

// The probe returns the whole log each time, and mid() cuts off what was seen before. If 5
// messages were seen and the log now has 7, this returns the last two and sets messagesSeen to 7.
// A second call straight after returns an empty list.
QStringList tst_Monitoring::newMessages(const MainWindow &window)
{
    const QStringList messages = WindowProbe::logMessages(&window);
    const QStringList fresh = messages.mid(messagesSeen);
    messagesSeen = messages.size();
    return fresh;
}

void tst_Monitoring::addReadsNewestFileFromStart()
{
    QFETCH(Format, format);
    // The prefix holds markup characters and the separators of a chat line, so the comparison
    // fails if the log treats the text as HTML or splits it at the wrong place.
    const QStringList texts = numberedLines(QStringLiteral("<b>hello</b> & : >"), 10);
    // One day older by its name, for the same channel. Its text "older file" must not appear in
    // the messages below.
    write(QStringLiteral("Local_20240314_120000_1234567890.txt"),
          ChatLogFixture::fileStart(format, QStringLiteral("Local"))
                  + chatLines(format, {QStringLiteral("older file")}));
    write(localFile,
          ChatLogFixture::fileStart(format, QStringLiteral("Local")) + chatLines(format, texts));

    MainWindow window(sandbox->chatLogs());
    addChannel(window, QStringLiteral("Local"));
    QCOMPARE(newMessages(window),
             QStringList({QStringLiteral("Added channel: Local"),
                          QStringLiteral("Started watching file: ") + logPath(localFile)}));
    QCOMPARE(WindowProbe::itemTexts(&window, "listWidgetChannelMonitors"),
             QStringList{QStringLiteral("Local")});

    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Local"),
                                     ChatLogFixture::startLines(format, QStringLiteral("Local"))
                                             + readLines(format, texts)));
    // Nothing was written since the last poll, so a message here would mean that the same bytes
    // were read twice.
    poll(window);
    QCOMPARE(newMessages(window), QStringList());
}

void tst_Monitoring::addTwiceAddsOnce()
{
    write(localFile, "a\n");
    MainWindow window(sandbox->chatLogs());
    monitorFromNow(window, QStringLiteral("Local"));
    // The file has been read by now. If adding the channel again reset the place in the file, the
    // next poll would log "a" a second time.
    addChannel(window, QStringLiteral("Local"));
    poll(window);
    QCOMPARE(newMessages(window), QStringList());
    QCOMPARE(WindowProbe::itemTexts(&window, "listWidgetChannelMonitors"),
             QStringList{QStringLiteral("Local")});
}

void tst_Monitoring::addWithoutSelectionOrFile()
{
    write(QStringLiteral("notes.txt"), "not a chat log\n");
    MainWindow window(sandbox->chatLogs());
    // Nothing is selected in the channel list, so the click must leave both the log and the
    // monitor list empty.
    window.findChild<QPushButton *>(QStringLiteral("pushButtonAddChannel"))->click();
    QCOMPARE(newMessages(window), QStringList());
    QCOMPARE(WindowProbe::itemTexts(&window, "listWidgetChannelMonitors"), QStringList());

    // A catalogue entry with no log file behind it is monitored, but nothing is read.
    addChannel(window, QStringLiteral("notes.txt"));
    poll(window);
    QCOMPARE(newMessages(window), QStringList{QStringLiteral("Added channel: notes.txt")});
}

void tst_Monitoring::appendsBetweenPolls()
{
    QFETCH(Format, format);
    write(localFile, ChatLogFixture::fileStart(format, QStringLiteral("Local")));
    MainWindow window(sandbox->chatLogs());
    monitorFromNow(window, QStringLiteral("Local"));

    append(localFile, chatLines(format, {QStringLiteral("one"), QStringLiteral("two")}));
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(
                     QStringLiteral("Local"),
                     readLines(format, {QStringLiteral("one"), QStringLiteral("two")})));

    // Many small appends, each read at the next poll.
    const QStringList texts = numberedLines(QStringLiteral("small"), 30);
    // One poll and one comparison per append, so each line has to arrive at the very next poll and
    // alone, not gathered with later ones.
    for (const QString &text : texts) {
        append(localFile, ChatLogFixture::line(format, text));
        poll(window);
        QCOMPARE(newMessages(window),
                 WindowProbe::newContent(QStringLiteral("Local"),
                                         {ChatLogFixture::readLine(format, text)}));
    }
    QCOMPARE(newMessages(window), QStringList());
}

void tst_Monitoring::lineWrittenInPieces()
{
    QFETCH(Format, format);
    write(localFile, ChatLogFixture::fileStart(format, QStringLiteral("Local")));
    MainWindow window(sandbox->chatLogs());
    monitorFromNow(window, QStringLiteral("Local"));

    // Cut inside a character and, in UTF-16, inside a code unit.
    const QString text
            = QStringLiteral("[ 2024.03.15 18:45:09 ] Pilot > need help in R\u00e9gion \U0001F680");
    const QByteArray bytes = ChatLogFixture::line(format, text);
    // End offsets of the first three pieces; the fourth is whatever is left. The last cut leaves a
    // single byte, so the line stays unfinished until the append after the loop.
    const qsizetype cuts[] = {7, bytes.size() - 9, bytes.size() - 1};
    qsizetype written = 0;
    // There must be exactly one poll after each append. The file has then grown since the poll
    // before, and the unfinished line is held back. A second poll without growth would deliver the
    // piece as a line, as unfinishedLineIsTakenWhenFileStopsGrowing shows.
    for (const qsizetype cut : cuts) {
        append(localFile, bytes.mid(written, cut - written));
        written = cut;
        poll(window);
        QCOMPARE(newMessages(window), QStringList());
    }
    // The missing end of the line arrives, and the whole text must come out as one message with no
    // character damaged at the cuts.
    append(localFile, bytes.mid(written));
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Local"),
                                     {ChatLogFixture::readLine(format, text)}));
}

void tst_Monitoring::unfinishedLineIsTakenWhenFileStopsGrowing()
{
    QFETCH(Format, format);
    write(localFile, ChatLogFixture::fileStart(format, QStringLiteral("Local")));
    MainWindow window(sandbox->chatLogs());
    monitorFromNow(window, QStringLiteral("Local"));

    // One finished line and a tail without a line end, written in one go. The tail comes from
    // encode rather than line, which is why it is expected below as plain text and not through
    // readLine.
    append(localFile,
           ChatLogFixture::line(format, QStringLiteral("first"))
                   + ChatLogFixture::encode(format, QStringLiteral("no line end")));
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Local"),
                                     {ChatLogFixture::readLine(format, QStringLiteral("first"))}));
    // The file has not grown since the last poll, so the tail is now taken as it stands.
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Local"), {QStringLiteral("no line end")}));
    poll(window);
    QCOMPARE(newMessages(window), QStringList());

    // What comes after it is a line of its own.
    append(localFile, ChatLogFixture::encode(format, QStringLiteral(" rest\n")));
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Local"), {QStringLiteral(" rest")}));
}

void tst_Monitoring::rotationSkipsWhatNewFileHolds()
{
    QFETCH(Format, format);
    write(localFile, ChatLogFixture::fileStart(format, QStringLiteral("Local")));
    MainWindow window(sandbox->chatLogs());
    monitorFromNow(window, QStringLiteral("Local"));

    // The client starts a newer file; by the next poll it holds lines and half of another.
    const QString newer = QStringLiteral("Local_20240316_090000_1234567890.txt");
    const QByteArray half = ChatLogFixture::line(format, QStringLiteral("being written"));
    // Same channel and same number at the end of the name, but a later date, so this file takes
    // over from localFile. It ends with the first 5 bytes of the line "being written".
    write(newer,
          ChatLogFixture::fileStart(format, QStringLiteral("Local"))
                  + chatLines(format, {QStringLiteral("before")}) + half.first(5));
    poll(window);
    QCOMPARE(newMessages(window), QStringList());

    // The old file is no longer followed, so this line must not show up in the comparison below.
    append(localFile, chatLines(format, {QStringLiteral("old file")}));
    // Completes the line that was cut at byte 5. It is expected whole, so the skip at the takeover
    // has to stop at the start of the unfinished line. Stopping at the end of the file would lose
    // the line's first bytes.
    append(newer, half.sliced(5) + chatLines(format, {QStringLiteral("after")}));
    poll(window);
    QCOMPARE(
            newMessages(window),
            WindowProbe::newContent(
                    QStringLiteral("Local"),
                    readLines(format, {QStringLiteral("being written"), QStringLiteral("after")})));
}

void tst_Monitoring::truncatedOrReplacedFileIsReadFromStart_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<bool>("replace");
    QTest::newRow("client, truncated") << Format::Client << false;
    QTest::newRow("client, replaced") << Format::Client << true;
    QTest::newRow("UTF-8, truncated") << Format::Utf8 << false;
    QTest::newRow("UTF-8, replaced") << Format::Utf8 << true;
}

void tst_Monitoring::truncatedOrReplacedFileIsReadFromStart()
{
    QFETCH(Format, format);
    QFETCH(bool, replace);
    // Twenty lines are read first, so the place reached in the file lies beyond the end of the
    // shorter content that follows.
    write(localFile,
          ChatLogFixture::fileStart(format, QStringLiteral("Local"))
                  + chatLines(format, numberedLines(QStringLiteral("old"), 20)));
    MainWindow window(sandbox->chatLogs());
    monitorFromNow(window, QStringLiteral("Local"));

    const QByteArray shorter = ChatLogFixture::fileStart(format, QStringLiteral("Local"))
            + chatLines(format, {QStringLiteral("new start")});
    // Replacing deletes the file and makes a new one under the same name; truncating keeps the
    // same file and empties it. Either way the next poll sees a file of that name that is smaller
    // than what was already read.
    if (replace) {
        QVERIFY(QFile::remove(logPath(localFile)));
        write(localFile, shorter);
    } else {
        // The file object ends with this block, which closes it and writes out its buffer before
        // the poll looks at the file.
        QFile file(logPath(localFile));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(0));
        QCOMPARE(file.write(shorter), shorter.size());
    }
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Local"),
                                     ChatLogFixture::startLines(format, QStringLiteral("Local"))
                                             + readLines(format, {QStringLiteral("new start")})));
    // Shows that the place in the file was set anew to the end of the shorter content, not only
    // back to the start.
    append(localFile, chatLines(format, {QStringLiteral("next")}));
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Local"),
                                     readLines(format, {QStringLiteral("next")})));
}

void tst_Monitoring::channelsInMonitorListOrder()
{
    const QString corpFile = QStringLiteral("Corp_20240315_184502_1234567890.txt");
    write(localFile, QByteArray());
    write(corpFile, QByteArray());
    MainWindow window(sandbox->chatLogs());
    addChannel(window, QStringLiteral("Local"));
    addChannel(window, QStringLiteral("Corp"));
    poll(window);
    newMessages(window);

    // Written in the opposite order to the monitor list. The messages must follow the list, with
    // Local before Corp, and not the order of the writes.
    append(corpFile, "c1\nc2\n");
    append(localFile, "l1\nl2\n");
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Local"),
                                     {QStringLiteral("l1"), QStringLiteral("l2")})
                     + WindowProbe::newContent(QStringLiteral("Corp"),
                                               {QStringLiteral("c1"), QStringLiteral("c2")}));
}

void tst_Monitoring::largeReadIsLoggedWholeAndInOrder()
{
    QFETCH(Format, format);
    // Has to be in place before the window is built, as do the log files.
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), "cyno:cyno up\n"));
    QStringList texts = numberedLines(QStringLiteral("x up in Jita, hostiles on the gate"), 40000);
    for (int i = 0; i < texts.size(); i += 5000)
        texts[i] += QStringLiteral(" cyno");
    write(localFile,
          ChatLogFixture::fileStart(format, QStringLiteral("Local")) + chatLines(format, texts));
    const QString corpFile = QStringLiteral("Corp_20240315_184502_1234567890.txt");
    write(corpFile, QByteArray());
    MainWindow window(sandbox->chatLogs());
    window.findChild<QCheckBox *>(QStringLiteral("checkBoxAlertOn"))->setChecked(true);
    addChannel(window, QStringLiteral("Local"));
    newMessages(window);

    // The read is logged a slice at a time, and what comes meanwhile comes after it.
    poll(window);
    // Stays at -1 until the timer below has fired, so the check further down can tell "not yet
    // run" from "no lines logged".
    qsizetype loggedAtFirstEvent = -1;
    // Fires when the event loop first gets a turn, which is inside QTRY_VERIFY, and notes how much
    // of the log is there by then.
    QTimer::singleShot(0, &window,
                       [&] { loggedAtFirstEvent = WindowProbe::logLines(&window).size(); });
    // The add, the append and the second poll all happen while the first read is still being
    // logged. Their messages must queue up behind it, and the expected list has them in that
    // order.
    addChannel(window, QStringLiteral("Corp"));
    append(localFile, chatLines(format, {QStringLiteral("later")}));
    poll(window);
    const QStringList expected
            = WindowProbe::newContent(QStringLiteral("Local"),
                                      ChatLogFixture::startLines(format, QStringLiteral("Local"))
                                              + readLines(format, texts))
            + QStringList{QStringLiteral("Added channel: Corp"),
                          QStringLiteral("Started watching file: ") + sandbox->chatLogPath() + u'/'
                                  + corpFile}
            + WindowProbe::newContent(QStringLiteral("Local"),
                                      readLines(format, {QStringLiteral("later")}));
    QTRY_VERIFY(loggedAtFirstEvent >= 0);
    // The count at the first event must be short of the final total. If it were equal, the whole
    // read would have been logged before the window could handle any event.
    QVERIFY2(loggedAtFirstEvent < messagesSeen + expected.size(),
             "the window waited for the whole read");
    QTRY_COMPARE(WindowProbe::logMessages(&window).size(), messagesSeen + expected.size());
    QCOMPARE(newMessages(window), expected);
    QCOMPARE(sandbox->spokenTexts(window.findChild<AlertSpeech *>()),
             QStringList(8, QStringLiteral("cyno,cyno up")));
}

void tst_Monitoring::logStaysFreeForItsWriter_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("renamed") << false;
    QTest::newRow("deleted") << true;
}

// The game keeps its log open while it writes, and the log is renamed or deleted while the
// program reads it; neither may fail for the program's sake, nor take what the read has begun.
void tst_Monitoring::logStaysFreeForItsWriter()
{
    QFETCH(bool, deleted);
    const QStringList texts = numberedLines(QStringLiteral("x up in Jita"), 40000);
    // No file start here, so the expected messages are exactly the 40000 texts.
    write(localFile, chatLines(Format::Utf8, texts));
    MainWindow window(sandbox->chatLogs());
    // Only the polls of the test: under Wine a deleted file is still listed and read while the
    // read holds it open, and a poll of the timer then would take the writer's line.
    window.findChild<QTimer *>(QStringLiteral("pollTimer"))->setInterval(std::chrono::hours(1));
    addChannel(window, QStringLiteral("Local"));
    newMessages(window);

    QFile writer(logPath(localFile));
    QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Append));
    poll(window);
    // Guards the test itself: if the read were already finished, renaming or deleting the file
    // would prove nothing.
    QVERIFY2(WindowProbe::logMessages(&window).size() < messagesSeen + texts.size(),
             "the read ended before the file could be touched");
    // Written after the read has begun. The read covers what the file held when it began, so this
    // line must be missing from the result.
    QCOMPARE(writer.write("later\n"), qint64(6));
    QVERIFY(writer.flush());
    // Closed before the file is touched, so that the test's own handle cannot be what blocks the
    // rename or deletion on Windows.
    writer.close();
    if (deleted)
        QVERIFY(QFile::remove(logPath(localFile)));
    else
        QVERIFY(QFile::rename(logPath(localFile), logPath(localFile) + QStringLiteral(".old")));

    // Only what is read counts here, not what the catalogue makes of the rename or deletion.
    const auto readLines = [&] {
        QStringList lines = newMessages(window);
        lines.removeIf([](const QString &message) {
            return !message.startsWith(QStringLiteral("New content in "));
        });
        return lines;
    };
    QStringList lines;
    // Each try adds the messages that came since the last one, because newMessages does not return
    // them twice. The test is for "at least", so surplus lines also end the wait and are then
    // caught by the comparison.
    QTRY_VERIFY((lines += readLines(), lines.size() >= texts.size()));
    QCOMPARE(lines, WindowProbe::newContent(QStringLiteral("Local"), texts));
    poll(window);
    QCOMPARE(readLines(), QStringList());
}

void tst_Monitoring::fileThatCannotBeOpened()
{
    write(localFile, "a\n");
#ifdef Q_OS_WIN
    // A program that holds the file without sharing it keeps everyone else out.
    const std::wstring native = QDir::toNativeSeparators(logPath(localFile)).toStdWString();
    // The share mode of 0 is what makes every later attempt to open the file fail for as long as
    // this handle is open.
    const HANDLE holder = CreateFileW(native.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(holder != INVALID_HANDLE_VALUE);
    // Closes the handle on an early return from a failed check as well. An open one would keep the
    // sandbox from deleting the file.
    const auto release = qScopeGuard([holder] { CloseHandle(holder); });
#else
    // Permission bits do not stop root, so point the log at a file that no one may read.
    const QString target = QStringLiteral("/proc/sys/vm/compact_memory");
    QFile(logPath(localFile)).setPermissions(QFileDevice::WriteOwner);
    // If the open still succeeds, the permission bits do not bind this user. The log is then
    // replaced by a link to the target, and the test is skipped if the link cannot be made or can
    // be read as well.
    if (QFile(logPath(localFile)).open(QIODevice::ReadOnly)) {
        QVERIFY(QFile::remove(logPath(localFile)));
        if (!QFile::link(target, logPath(localFile))
            || QFile(logPath(localFile)).open(QIODevice::ReadOnly))
            QSKIP("no way to make a file that cannot be opened here");
    }
#endif

    MainWindow window(sandbox->chatLogs());
    addChannel(window, QStringLiteral("Local"));
    newMessages(window);
    const QString failure = QStringLiteral("Failed to open file: ") + logPath(localFile);
    // The failure is reported at every poll, not just the first, which shows that the program
    // keeps trying the file.
    for (int i = 0; i < 3; ++i) {
        poll(window);
        QCOMPARE(newMessages(window), QStringList{failure});
    }
}

// A Documents folder deep in a synced folder: the log's path is longer than the 260 characters
// that Windows once allowed.
void tst_Monitoring::logInADeepFolder()
{
    QString deep = sandbox->homePath() + QStringLiteral("/OneDrive - Contoso Pilots Ltd");
    // Each round adds 26 characters, so the path ends up between 300 and 325 characters long
    // before the log folders and the file name are added.
    while (deep.size() < 300)
        deep += QStringLiteral("/a folder with a long name");
    deep += QStringLiteral("/EVE/logs/Chatlogs");
    QVERIFY(QDir().mkpath(deep));
    const QStringList lines = numberedLines(QStringLiteral("deep"), 3);
    {
        // The enclosing block closes the file, and so writes out its buffer, before the window
        // reads it.
        QFile file(deep + u'/' + localFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(ChatLogFixture::fileStart(Format::Client, QStringLiteral("Local"))
                           + chatLines(Format::Client, lines))
                > 0);
    }
    QVERIFY((deep + u'/' + localFile).size() > 300);

    MainWindow window({deep, false});
    addChannel(window, QStringLiteral("Local"));
    poll(window);
    const QStringList shown = ChatLogFixture::startLines(Format::Client, QStringLiteral("Local"))
            + readLines(Format::Client, lines);
    // The first two messages report the added channel and the watched file, so mid(2) leaves only
    // the content.
    QTRY_COMPARE(WindowProbe::logMessages(&window).mid(2),
                 WindowProbe::newContent(QStringLiteral("Local"), shown));
}

void tst_Monitoring::oddBytesAreDeliveredOnce()
{
    write(localFile, QByteArray());
    MainWindow window(sandbox->chatLogs());
    monitorFromNow(window, QStringLiteral("Local"));

    // The length is given because a plain string constructor would stop at the nul: 14 bytes up to
    // and including the first line end, then 11 more. FF FE is the byte order mark of UTF-16, but
    // inside a line it must not change how the file is read. Each of the three invalid bytes
    // becomes one replacement character.
    append(localFile, QByteArray("bad \xFF\xFE\xC3 utf-8\nnul \0 byte\n", 25));
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Local"),
                                     {QStringLiteral("bad \uFFFD\uFFFD\uFFFD utf-8"),
                                      QString::fromUtf16(u"nul \0 byte", 10)}));
    poll(window);
    QCOMPARE(newMessages(window), QStringList());
}

void tst_Monitoring::hugeLineWithoutLineEnd()
{
    write(localFile, QByteArray());
    MainWindow window(sandbox->chatLogs());
    monitorFromNow(window, QStringLiteral("Local"));

    const QByteArray huge(10 * 1024 * 1024, 'x');
    append(localFile, huge);
    // The file has just grown, so the 10 MiB are held back as an unfinished line. The next poll
    // finds no growth and delivers them in one message.
    poll(window);
    QCOMPARE(newMessages(window), QStringList());
    poll(window);
    const QStringList messages = newMessages(window);
    QCOMPARE(messages.size(), 1);
    // Compares lengths only, so that a failure does not print ten million characters. The expected
    // value is 22 characters of introduction plus 10485760.
    QCOMPARE(messages.first().size(),
             qsizetype(QStringLiteral("New content in Local: ").size() + huge.size()));
    // The line was delivered without its end, so the line end that now follows closes an empty
    // line, which is logged as such.
    append(localFile, "\n");
    poll(window);
    QCOMPARE(newMessages(window), WindowProbe::newContent(QStringLiteral("Local"), {QString()}));
}

void tst_Monitoring::timerPolls()
{
    write(localFile, "hello\n");
    MainWindow window(sandbox->chatLogs());
    auto *timer = window.findChild<QTimer *>();
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(!timer->isSingleShot());

    addChannel(window, QStringLiteral("Local"));
    // Taken after the channel is added, so the comparison starts with the first message that a
    // poll produces.
    const qsizetype before = WindowProbe::logMessages(&window).size();
    // The test never polls by itself here. The wait runs the event loop, and 5 seconds leave room
    // for several ticks of the 1 second timer.
    QTRY_COMPARE_WITH_TIMEOUT(
            WindowProbe::logMessages(&window).mid(before),
            WindowProbe::newContent(QStringLiteral("Local"), {QStringLiteral("hello")}), 5000);
}

// Sets a directory's modification time to when, in seconds since the epoch; QFile cannot open a
// directory to set it.
static bool setModified(const QString &path, qint64 when)
{
#ifdef Q_OS_WIN
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    // Windows opens a directory this way only with FILE_FLAG_BACKUP_SEMANTICS. The wide share mode
    // lets the open succeed beside other handles on the directory, such as that of a file watcher.
    const HANDLE directory
            = CreateFileW(native.c_str(), FILE_WRITE_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (directory == INVALID_HANDLE_VALUE)
        return false;
    // In 100 ns steps since 1601.
    const quint64 ticks = quint64(when + 11644473600LL) * 10000000ULL;
    // FILETIME wants the low 32 bits first and the high 32 bits second.
    const FILETIME time = {DWORD(ticks), DWORD(ticks >> 32)};
    // The null pointer leaves the creation time alone; access and modification time are both set.
    const bool set = SetFileTime(directory, nullptr, &time, &time);
    CloseHandle(directory);
    return set;
#else
    // The first entry is the access time, the second the modification time, each with 0
    // microseconds.
    const timeval times[2] = {{time_t(when), 0}, {time_t(when), 0}};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
#endif
}

void tst_Monitoring::listingIsTakenAgainWhenDirectoryChanges()
{
    write(localFile, "a\n");
    MainWindow window(sandbox->chatLogs());
    monitorFromNow(window, QStringLiteral("Local"));

    // An old modification time lets the poll keep its listing. It is the same time each time it
    // is set, however long the test takes.
    const qint64 anHourAgo = QDateTime::currentSecsSinceEpoch() - 3600;
    QVERIFY(setModified(sandbox->chatLogPath(), anHourAgo));
    // The first poll meets the changed modification time, the second meets the same time again.
    poll(window);
    poll(window);

    // A newer file whose creation the modification time does not show (as on a file system with
    // coarse times): only the watcher's notification makes the poll look again.
    const QString newer = QStringLiteral("Local_20240316_090000_1234567890.txt");
    write(newer, "skipped\n");
    // Creating the file has just moved the directory's time, so it is put back after the write.
    // Setting it before would have no effect on what the poll sees.
    QVERIFY(setModified(sandbox->chatLogPath(), anHourAgo));
    append(localFile, "b\n");
    // No event has been handled since the newer file appeared, so the notification is still
    // waiting. The poll goes on with the old file and delivers "b".
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Local"), {QStringLiteral("b")}));
    // Waiting runs the event loop, which lets the notification through.
    QTRY_VERIFY(WindowProbe::logMessages(&window).contains(QStringLiteral("Directory changed: ")
                                                           + sandbox->chatLogPath()));
    newMessages(window);
    // This poll changes over to the newer file and skips the line it already holds. Its messages
    // are checked together with those of the next poll, so "skipped" would show up there.
    poll(window);
    append(newer, "c\n");
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Local"), {QStringLiteral("c")}));

    // A change that moves the modification time is seen at the next poll, notified or not.
    const QString newest = QStringLiteral("Local_20240317_090000_1234567890.txt");
    // The directory's time is not put back this time. It jumps from an hour ago to now, and the
    // poll sees that without any event being handled in between.
    write(newest, "skipped too\n");
    poll(window);
    append(newest, "d\n");
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Local"), {QStringLiteral("d")}));
}

// A player with two clients in one channel: each client's file is followed, a line that both
// carry is shown and spoken once, and one client logging off or in again loses nothing.
void tst_Monitoring::twoClientsInOneChannel()
{
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), "red:hostile\n"));
    // Files of the game's day, whatever the time now.
    const QDateTime day = GameTime::lastDowntime(QDateTime::currentDateTimeUtc());
    // Builds a log name from seconds after the start of the day and a character number. If the day
    // starts at 2024-03-15 11:00:00, file(1, "2222") gives "Intel_20240315_110001_2222.txt".
    const auto file = [&](int seconds, const char *character) {
        return QStringLiteral("Intel_") + day.addSecs(seconds).toString(u"yyyyMMdd_HHmmss") + u'_'
                + QString::fromLatin1(character) + QStringLiteral(".txt");
    };
    const QString kara = file(0, "1111");
    const QString ivo = file(1, "2222");
    write(kara,
          ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel"),
                                    QStringLiteral("Kara Voss")));
    write(ivo,
          ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel"),
                                    QStringLiteral("Ivo Renn")));
    MainWindow window(sandbox->chatLogs());
    window.findChild<QCheckBox *>(QStringLiteral("checkBoxAlertOn"))->setChecked(true);
    addChannel(window, QStringLiteral("Intel"));
    QCOMPARE(newMessages(window),
             QStringList({QStringLiteral("Added channel: Intel"),
                          QStringLiteral("Started watching file: ") + logPath(kara),
                          QStringLiteral("Started watching file: ") + logPath(ivo)}));
    // The opening lines of both files are shown in full, one client after the other in the order
    // of their start times.
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(
                     QStringLiteral("Intel"),
                     ChatLogFixture::startLines(Format::Client, QStringLiteral("Intel"),
                                                QStringLiteral("Kara Voss"))
                             + ChatLogFixture::startLines(Format::Client, QStringLiteral("Intel"),
                                                          QStringLiteral("Ivo Renn"))));

    const auto said = [](const char *time, const char *text) {
        return QStringLiteral("[ 2024.03.15 %1 ] Scout > %2")
                .arg(QString::fromLatin1(time), QString::fromLatin1(text));
    };
    // The same time, speaker and text go into both files, which makes the two copies one line to
    // the reader.
    const QString both = said("19:00:00", "red in Jita");
    append(kara, ChatLogFixture::line(Format::Client, both));
    append(ivo, ChatLogFixture::line(Format::Client, both));
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Intel"),
                                     {ChatLogFixture::readLine(Format::Client, both)}));

    // Ivo, who joined last, logs off; Kara's lines are still read.
    const QString karaAlone = said("19:05:00", "red in Perimeter");
    // Only Kara's file grows, although Ivo's is the newer one. Following the newest file alone
    // would miss this line.
    append(kara, ChatLogFixture::line(Format::Client, karaAlone));
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Intel"),
                                     {ChatLogFixture::readLine(Format::Client, karaAlone)}));

    // He logs in again: his new file takes the place of his old one alone.
    const QString ivoAgain = file(2, "2222");
    write(ivoAgain,
          ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel"),
                                    QStringLiteral("Ivo Renn")));
    poll(window);
    // Drops whatever the change of files has logged, so that only the lines written next are
    // compared.
    newMessages(window);
    const QString again = said("19:10:00", "red in Urlen");
    append(kara, ChatLogFixture::line(Format::Client, again));
    append(ivoAgain, ChatLogFixture::line(Format::Client, again));
    // Goes to the file that was replaced, with a time and text of its own. If that file were still
    // read, this would appear as an extra message.
    append(ivo, ChatLogFixture::line(Format::Client, said("19:10:01", "his old file")));
    poll(window);
    QCOMPARE(newMessages(window),
             WindowProbe::newContent(QStringLiteral("Intel"),
                                     {ChatLogFixture::readLine(Format::Client, again)}));
    // Three alerts for three different lines with "red": the shared one, Kara's own and the one
    // shared after the new login. The two shared lines stood in two files each but are spoken
    // once.
    QCOMPARE(sandbox->spokenTexts(window.findChild<AlertSpeech *>()),
             QStringList(3, QStringLiteral("red,hostile")));
}

// Provides main() with the application object that widgets need. The .moc file is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_Monitoring)
#include "tst_monitoring.moc"
