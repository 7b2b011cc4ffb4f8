// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "literalrules.h"
#include "mainwindow.h"
#include "testsandbox.h"
#include "windowprobe.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTest>

// Checks the channel list that a MainWindow shows, first as filled from the chat-log directory at
// construction, then as changed by directory events. The tests put files or folders into a
// sandbox, build the window, and read the result back through WindowProbe as list items and log
// messages. A new sandbox is made before every test function and data row, so no file is left over
// from the row before. Event tests must change the directory after the window exists and then wait
// in waitForEvent(), because the watcher reports through the event loop.
class tst_ChannelCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before each test function, once per data row. When a check in it fails,
    // the test function itself is not run.
    void init();
    void cleanup();

    void catalogueAtStart_data();
    void catalogueAtStart();
    void missingDirectoryStaysUnwatched();
    void catalogueFromGamePrefix();
    void directoryEvent_data();
    void directoryEvent();
    void eventOrderMatchesSortedListing();
    void removedDirectoryChangesNothing();

private:
    void createEntries(const QStringList &names);
    // Waits until the watcher has told the window of a change since it had logged count
    // messages, and the catalogue reads as expected.
    void waitForEvent(MainWindow &window, qsizetype count, const QStringList &expected);
    // The messages since the first count, but the directory events' own lines, each of which
    // must name the chat-log directory.
    QStringList messagesBesideEvents(MainWindow &window, qsizetype count);

    // Holds a sandbox between init() and cleanup() and is null otherwise. The windows are local to
    // the test functions, so they are gone before cleanup() drops the directory they watch.
    std::unique_ptr<TestSandbox> sandbox;
};

static QStringList catalogue(const MainWindow &window)
{
    // The list is named by a string, so the compiler does not notice when the widget is renamed.
    return WindowProbe::itemTexts(&window, "listWidgetChatChannels");
}

void tst_ChannelCatalogue::init()
{
    sandbox = std::make_unique<TestSandbox>();
    QVERIFY(sandbox->isValid());
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), QByteArray()));
}

void tst_ChannelCatalogue::cleanup()
{
    sandbox.reset();
}

// A name ending in '/' stands for a subdirectory.
void tst_ChannelCatalogue::createEntries(const QStringList &names)
{
    // Runs for an empty list of names too, which is how the "empty directory" row gets its
    // directory. directoryEvent() comes here three times for one sandbox, so this must also
    // succeed when the directory exists.
    QVERIFY(sandbox->makeChatLogDirectory());
    for (const QString &name : names) {
        if (name.endsWith(u'/'))
            QVERIFY(QDir(sandbox->chatLogPath()).mkdir(name.chopped(1)));
        else
            QVERIFY(sandbox->writeChatLog(name, "x"));
    }
}

void tst_ChannelCatalogue::waitForEvent(MainWindow &window, qsizetype count,
                                        const QStringList &expected)
{
    const QString line = QStringLiteral("Directory changed: ") + sandbox->chatLogPath();
    // Skipping the first count messages keeps an older event from ending the wait. Where a change
    // leaves the catalogue as it was, this line is the proof that an event arrived at all.
    QTRY_VERIFY(WindowProbe::logMessages(&window).mid(count).contains(line));
    // Waits a second time because one change may come as several events, and the first may precede
    // the final list.
    QTRY_COMPARE(catalogue(window), expected);
}

QStringList tst_ChannelCatalogue::messagesBesideEvents(MainWindow &window, qsizetype count)
{
    const QString prefix = QStringLiteral("Directory changed: ");
    QStringList messages;
    for (const QString &message : WindowProbe::logMessages(&window).mid(count)) {
        // The number of event lines varies from run to run, so lines with the right path are
        // dropped. One with another path is kept under a marker, so that the caller's exact
        // comparison fails and prints it.
        if (!message.startsWith(prefix))
            messages.append(message);
        else if (message != prefix + sandbox->chatLogPath())
            messages.append(QStringLiteral("(wrong directory) ") + message);
    }
    return messages;
}

void tst_ChannelCatalogue::catalogueAtStart_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty directory") << QStringList() << QStringList();
    QTest::newRow("several files of one channel")
            << QStringList{QStringLiteral("Local_20240315_184502_1.txt"),
                           QStringLiteral("Local_20240316_090000_1.txt"),
                           QStringLiteral("Local_20240316_090000_2.txt")}
            << QStringList{QStringLiteral("Local")};
    // The file names part at the sixth character, where a blank sorts before an underscore, so
    // "Alpha Beta" comes first. Sorted by channel, the shorter "Alpha" would lead.
    QTest::newRow("order of file names, not of channels")
            << QStringList{QStringLiteral("Alpha_20240315_184502_1.txt"),
                           QStringLiteral("Alpha Beta_20240315_184502_1.txt")}
            << QStringList{QStringLiteral("Alpha Beta"), QStringLiteral("Alpha")};
    // Sorting ignores case, so the names tie up to the date and 2024 goes before 2025. Telling
    // channels apart does heed case, which leaves two entries.
    QTest::newRow("case makes another channel")
            << QStringList{QStringLiteral("alpha_20250101_000000_1.txt"),
                           QStringLiteral("Alpha_20240101_000000_1.txt")}
            << QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha")};
    // The tail counts only with a lower-case ".txt". The ".TXT" file of 2 January therefore does
    // not join channel Alpha but stands under its full name.
    QTest::newRow("other files under their whole name")
            << QStringList{QStringLiteral("notes.TXT"),
                           QStringLiteral("Alpha_20240102_000000_1.TXT"),
                           QStringLiteral("Alpha_20240101_000000_1.txt")}
            << QStringList{QStringLiteral("Alpha"), QStringLiteral("Alpha_20240102_000000_1.TXT"),
                           QStringLiteral("notes.TXT")};
    // Nothing precedes the tail in either name, so both give the empty channel. The result is one
    // item with an empty text, which is not the same as an empty list.
    QTest::newRow("tail only is the empty channel")
            << QStringList{QStringLiteral("_20240101_000000_1.txt"),
                           QStringLiteral("_20240102_000000_1.txt")}
            << QStringList{QString()};
    // The subdirectory has a name that would give channel "Archive" if it were a file, so it is
    // left out for being a directory and not for its name.
    QTest::newRow("hidden files and subdirectories ignored")
            << QStringList{QStringLiteral(".Hidden_20240101_000000_1.txt"),
                           QStringLiteral("Archive_20240101_000000_1.txt/"),
                           QStringLiteral("Local_20240101_000000_1.txt")}
            << QStringList{QStringLiteral("Local")};
    // Windows takes a backslash for a folder separator: no name there holds one.
#ifdef Q_OS_WIN
    const QString odd = QStringLiteral("Corp [A.B]+ ^x");
#else
    const QString odd = QStringLiteral("Corp [A.B]+ \\x");
#endif
    // "_help" keeps its leading underscore, since only the tail at the end is cut off. It sorts
    // first because names compare as if in lower case: the underscore lies before "c" but after
    // "C".
    QTest::newRow("odd names") << QStringList{odd + QStringLiteral("_20240101_000000_1.txt"),
                                              QStringLiteral("R\u00e9gion_20240101_000000_1.txt"),
                                              QStringLiteral("_help_20240101_000000_1.txt")}
                               << QStringList{QStringLiteral("_help"), odd,
                                              QStringLiteral("R\u00e9gion")};
}

void tst_ChannelCatalogue::catalogueAtStart()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, expected);

    createEntries(entries);
    MainWindow window(sandbox->chatLogs());
    // Compared without waiting: the event loop has not run since the window was built, so the
    // constructor must have filled the list.
    QCOMPARE(catalogue(window), expected);
    // Channels found at the start are not logged, unlike those that an event adds. The event tests
    // rely on this when they count messages from 0.
    QCOMPARE(WindowProbe::logMessages(&window), QStringList());
    const auto *watcher = window.findChild<QFileSystemWatcher *>();
    QVERIFY(watcher);
    QCOMPARE(watcher->directories(), QStringList{sandbox->chatLogPath()});
}

void tst_ChannelCatalogue::missingDirectoryStaysUnwatched()
{
    // There is no createEntries() call before this, so the chat-log directory does not exist. The
    // window must still come up, with an empty list and no message.
    MainWindow window(sandbox->chatLogs());
    QCOMPARE(catalogue(window), QStringList());
    QCOMPARE(WindowProbe::logMessages(&window), QStringList());
    const auto *watcher = window.findChild<QFileSystemWatcher *>();
    QVERIFY(watcher);
    QVERIFY(watcher->directories().isEmpty());
}

// Without the Documents folder's chat logs, the game's prefix serves for the whole run.
void tst_ChannelCatalogue::catalogueFromGamePrefix()
{
#ifdef Q_OS_WIN
    QSKIP("the game runs in a compatibility layer's prefix only elsewhere than on Windows");
#else
    // Lies under the sandbox's home, where locate() is to find it while the Documents folder has
    // no chat logs.
    const QString prefixLogs = sandbox->homePath()
            + QStringLiteral("/.wine/drive_c/users/pilot/Documents/EVE/logs/Chatlogs");
    QVERIFY(QDir().mkpath(prefixLogs));
    QFile log(prefixLogs + QStringLiteral("/Local_20240101_000000_1.txt"));
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.close();

    // Takes its location from locate() rather than from the sandbox, because the search itself is
    // under test here.
    MainWindow window(ChatLogDirectory::locate());
    QCOMPARE(catalogue(window), QStringList{QStringLiteral("Local")});
    QCOMPARE(WindowProbe::logMessages(&window),
             QStringList{QStringLiteral("Chat logs found in the game's prefix: ") + prefixLogs});
    const auto *watcher = window.findChild<QFileSystemWatcher *>();
    QVERIFY(watcher);
    QCOMPARE(watcher->directories(), QStringList{prefixLogs});

    // A Documents folder made meanwhile changes nothing until the next start.
    QVERIFY(sandbox->makeChatLogDirectory());
    // Adding the channel makes the window open a log file. The path in the message below shows
    // that it still looks in the prefix, although the Documents folder now has the directory too.
    QVERIFY(WindowProbe::addChannel(&window, QStringLiteral("Local")));
    QCOMPARE(WindowProbe::logMessages(&window).last(),
             QStringLiteral("Started watching file: ") + log.fileName());
#endif
}

void tst_ChannelCatalogue::directoryEvent_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("newChannels");

    const QString local = QStringLiteral("Local_20240101_000000_1.txt");
    QTest::newRow("further file of a known channel")
            << QStringList{local} << QStringList{QStringLiteral("Local_20240102_000000_1.txt")}
            << QStringList() << QStringList{QStringLiteral("Local")} << QStringList();
    // Alpha would sort before Local, but an event appends to the list and does not sort it again.
    QTest::newRow("one new channel goes to the end")
            << QStringList{local} << QStringList{QStringLiteral("Alpha_20240101_000000_1.txt")}
            << QStringList() << QStringList{QStringLiteral("Local"), QStringLiteral("Alpha")}
            << QStringList{QStringLiteral("Alpha")};
    // The files are created out of order, yet their channels are appended as listed: Alpha, then
    // beta (1 January) before Beta (2 January), then Zulu. Local keeps its place in front.
    QTest::newRow("several new channels in listing order")
            << QStringList{local}
            << QStringList{QStringLiteral("Zulu_20240101_000000_1.txt"),
                           QStringLiteral("beta_20240101_000000_1.txt"),
                           QStringLiteral("Beta_20240102_000000_1.txt"),
                           QStringLiteral("Alpha_20240101_000000_1.txt")}
            << QStringList()
            << QStringList{QStringLiteral("Local"), QStringLiteral("Alpha"), QStringLiteral("beta"),
                           QStringLiteral("Beta"), QStringLiteral("Zulu")}
            << QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Beta"),
                           QStringLiteral("Zulu")};
    QTest::newRow("deleted file keeps its channel")
            << QStringList{local, QStringLiteral("Alpha_20240101_000000_1.txt")} << QStringList()
            << QStringList{local} << QStringList{QStringLiteral("Alpha"), QStringLiteral("Local")}
            << QStringList();
}

// The changes reach the window as a user's do: through the directory watcher, which may tell one
// change in several events.
void tst_ChannelCatalogue::directoryEvent()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, added);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, newChannels);

    createEntries(before);
    MainWindow window(sandbox->chatLogs());
    // The window cannot react before the event loop runs in waitForEvent(), so by its first event
    // the additions and removals are complete. With events in between, the new channels could be
    // appended in another order.
    createEntries(added);
    for (const QString &name : removed)
        QVERIFY(QFile::remove(sandbox->chatLogPath() + u'/' + name));
    waitForEvent(window, 0, expected);
    // Each new channel is logged once, after the event that found it.
    QStringList messages;
    for (const QString &channel : newChannels)
        messages.append(QStringLiteral("Added new file: ") + channel);
    // The exact comparison also fails when a second event for the same change logs a channel
    // again.
    QCOMPARE(messagesBesideEvents(window, 0), messages);
    QVERIFY(WindowProbe::logMessages(&window).first().startsWith(
            QStringLiteral("Directory changed: ")));

    // Another file of a channel already listed (every row lists Local): the event only logs
    // its line.
    const qsizetype count = WindowProbe::logMessages(&window).size();
    createEntries({QStringLiteral("Local_20250101_000000_9.txt")});
    waitForEvent(window, count, expected);
    QCOMPARE(messagesBesideEvents(window, count), QStringList());
}

void tst_ChannelCatalogue::eventOrderMatchesSortedListing()
{
    createEntries({QStringLiteral("Local_20240101_000000_1.txt")});
    MainWindow window(sandbox->chatLogs());
    // Names whose order depends on how case, underscores, blanks and non-ASCII letters sort.
    const QStringList added = {
            QStringLiteral("A_b_20240101_000000_1.txt"),
            QStringLiteral("AB_20240101_000000_1.txt"),
            QStringLiteral("ab c_20240101_000000_1.txt"),
            QStringLiteral("_x_20240101_000000_1.txt"),
            QStringLiteral("\u00c4rger_20240101_000000_1.txt"),
            QStringLiteral("Zeta_20240101_000000_1.txt"),
            QStringLiteral("zeta_20240102_000000_1.txt"),
            QStringLiteral("\u00dfpace_20240101_000000_1.txt"),
            QStringLiteral("9lives_20240101_000000_1.txt"),
            QStringLiteral("[fleet]_20240101_000000_1.txt"),
            QStringLiteral("~tilde.txt"),
            QStringLiteral("\u03a3igma_20240101_000000_1.txt"),
    };
    // What the event must append: new channels in the order of the sorted listing.
    QStringList expected = catalogue(window);
    createEntries(added);
    // QDir sorts by name and ignores case unless told otherwise. Together with LiteralRules this
    // gives the expected order without calling ChatLogDirectory.
    const QStringList listing = QDir(sandbox->chatLogPath()).entryList(QDir::Files);
    for (const QString &name : listing) {
        const QString channel = LiteralRules::channelName(name);
        // contains() heeds case, so "Zeta" and "zeta" both get in. Local is in the list already
        // and is passed over.
        if (!expected.contains(channel))
            expected.append(channel);
    }
    waitForEvent(window, 0, expected);
}

void tst_ChannelCatalogue::removedDirectoryChangesNothing()
{
    createEntries({QStringLiteral("Local_20240101_000000_1.txt")});
    MainWindow window(sandbox->chatLogs());
    // The directory goes together with its only file. The window must log the event but keep
    // Local, and must not report anything else.
    QVERIFY(QDir(sandbox->chatLogPath()).removeRecursively());

    waitForEvent(window, 0, {QStringLiteral("Local")});
    QCOMPARE(messagesBesideEvents(window, 0), QStringList());
}

// QTEST_MAIN sets up the application object that a window needs. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_ChannelCatalogue)
#include "tst_channelcatalogue.moc"
