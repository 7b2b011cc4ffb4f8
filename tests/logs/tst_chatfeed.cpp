// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogfixture.h"
#include "logs/chatfeed.h"
#include "logs/directorylisting.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using Format = ChatLogFixture::Format;
using namespace std::chrono_literals;

// The feed of a channel that two of the player's clients are in: each character's file followed,
// and a line that both files carry handed on once.
class tst_ChatFeed : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void lineInTwoFiles_data();
    void lineInTwoFiles();
    void historiesOneAfterAnother();
    void logOffAndRelog();

private:
    // Follows Intel, whose two files, Kara's and Ivo's, hold their headers alone.
    void followTwoClients();
    void write(const QString &name, const QByteArray &bytes);
    void poll();
    // What was handed on since the last call, a line each: "<file's character>: <message>".
    QStringList handedOn();

    std::unique_ptr<QTemporaryDir> directory;
    DirectoryListing listing;
    ChatFeed::Clock::time_point now;
    std::unique_ptr<ChatFeed> feed;
    std::unique_ptr<QSignalSpy> runs;
};

static const QDateTime evening(QDate(2024, 3, 15), QTime(20, 0), QTimeZone::utc());
static const QString kara = QStringLiteral("Intel_20240315_184502_1111.txt");
static const QString ivo = QStringLiteral("Intel_20240315_190000_2222.txt");

// "ss sender > text": a chat line of 19:30:ss.
static QByteArray chat(const QString &line)
{
    return ChatLogFixture::line(
            Format::Client,
            QStringLiteral("[ 2024.03.15 19:30:%1 ] %2").arg(line.left(2), line.mid(3)));
}

static QByteArray chatLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += chat(line);
    return bytes;
}

void tst_ChatFeed::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    listing = DirectoryListing();
    now = ChatFeed::Clock::now();
    feed = std::make_unique<ChatFeed>(nullptr, [this] { return now; });
    runs = std::make_unique<QSignalSpy>(feed.get(), &ChatFeed::linesRead);
}

void tst_ChatFeed::followTwoClients()
{
    write(kara, ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel")));
    write(ivo, ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel")));
    listing.refresh(directory->path(), DirectoryListing::Unwatched);
    feed->follow(QStringLiteral("Intel"), listing, evening);
    poll();
    handedOn();
}

void tst_ChatFeed::write(const QString &name, const QByteArray &bytes)
{
    QFile file(directory->filePath(name));
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

void tst_ChatFeed::poll()
{
    listing.invalidate();
    listing.refresh(directory->path(), DirectoryListing::Unwatched);
    feed->poll(listing, evening);
    QTRY_VERIFY(!feed->isDelivering());
}

QStringList tst_ChatFeed::handedOn()
{
    QStringList lines;
    for (const QList<QVariant> &arguments : std::as_const(*runs)) {
        for (const ChatFeed::Run &run : arguments.at(0).value<QList<ChatFeed::Run>>()) {
            const QString character = run.path.section(u'_', -1).chopped(4);
            for (QString line : run.lines) {
                line.remove(u'\uFEFF');
                const qsizetype message = line.indexOf(u" > ");
                lines.append(character + QStringLiteral(": ")
                             + (message < 0 ? line.trimmed() : line.sliced(message + 3)));
            }
        }
    }
    runs->clear();
    return lines;
}

// Lines that reach both clients' files of the channel, the second file's as that row says.
void tst_ChatFeed::lineInTwoFiles_data()
{
    QTest::addColumn<QStringList>("karas");
    QTest::addColumn<int>("secondsLater");
    QTest::addColumn<QStringList>("ivos");
    QTest::addColumn<QStringList>("expected");

    const QStringList urlen{"05 Scout > Urlen +3"};
    QTest::newRow("the same line") << urlen << 0 << urlen << QStringList{"1111: Urlen +3"};
    QTest::newRow("written a second apart")
            << urlen << 0 << QStringList{"06 Scout > Urlen +3"} << QStringList{"1111: Urlen +3"};
    QTest::newRow("the next poll") << urlen << 1 << urlen << QStringList{"1111: Urlen +3"};
    QTest::newRow("two seconds apart") << urlen << 0 << QStringList{"07 Scout > Urlen +3"}
                                       << QStringList{"1111: Urlen +3", "2222: Urlen +3"};
    QTest::newRow("another sender") << urlen << 0 << QStringList{"05 Other > Urlen +3"}
                                    << QStringList{"1111: Urlen +3", "2222: Urlen +3"};
    QTest::newRow("said twice") << QStringList{"05 Scout > Urlen +3", "05 Scout > Urlen +3"} << 0
                                << QStringList{"05 Scout > Urlen +3", "05 Scout > Urlen +3"}
                                << QStringList{"1111: Urlen +3", "1111: Urlen +3"};
    QTest::newRow("said twice, in one file")
            << urlen << 0 << QStringList{"05 Scout > Urlen +3", "05 Scout > Urlen +3"}
            << QStringList{"1111: Urlen +3", "2222: Urlen +3"};
    // Read far apart, they are two lines, however alike their times.
    QTest::newRow("read a minute apart")
            << urlen << 60 << urlen << QStringList{"1111: Urlen +3", "2222: Urlen +3"};
    QTest::newRow("no time") << QStringList{"xx Scout > Urlen +3"} << 0
                             << QStringList{"xx Scout > Urlen +3"}
                             << QStringList{"1111: Urlen +3", "2222: Urlen +3"};
}

void tst_ChatFeed::lineInTwoFiles()
{
    QFETCH(QStringList, karas);
    QFETCH(int, secondsLater);
    QFETCH(QStringList, ivos);
    QFETCH(QStringList, expected);

    followTwoClients();

    write(kara, chatLines(karas));
    if (secondsLater > 0) {
        poll();
        now += std::chrono::seconds(secondsLater);
    }
    write(ivo, chatLines(ivos));
    poll();
    QCOMPARE(handedOn(), expected);
}

// A channel added shows each file's history, one after another, without what an earlier one
// showed; "Started watching file: " names each.
void tst_ChatFeed::historiesOneAfterAnother()
{
    write(kara,
          ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel"), QStringLiteral("Kara"))
                  + chatLines({"01 Scout > Jita +1", "02 Scout > Urlen +3", "03 Scout > o7"}));
    // Ivo joined after the first line and got the rest, then one more after Kara left.
    write(ivo,
          ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel"), QStringLiteral("Ivo"))
                  + chatLines({"02 Scout > Urlen +3", "03 Scout > o7", "09 Scout > Sobaseki clr"}));
    QSignalSpy messages(feed.get(), &ChatFeed::message);
    listing.refresh(directory->path(), DirectoryListing::Unwatched);
    feed->follow(QStringLiteral("Intel"), listing, evening);
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).at(0).toString(),
             QStringLiteral("Started watching file: ") + directory->filePath(kara));
    QCOMPARE(messages.at(1).at(0).toString(),
             QStringLiteral("Started watching file: ") + directory->filePath(ivo));
    poll();

    // Each file's header, which names its listener, is its own.
    const auto header = [](const char *character, const char *listener) {
        QStringList lines;
        for (const QString &line : ChatLogFixture::startLines(
                     Format::Client, QStringLiteral("Intel"), QString::fromLatin1(listener)))
            lines.append(QString::fromLatin1(character) + QStringLiteral(": ") + line.trimmed());
        return lines;
    };
    const QStringList expected = header("1111", "Kara")
            + QStringList{"1111: Jita +1", "1111: Urlen +3", "1111: o7"} + header("2222", "Ivo")
            + QStringList{"2222: Sobaseki clr"};
    QCOMPARE(handedOn(), expected);
}

// When one client logs off, the other's file goes on being read; one that logs in again
// replaces its own old file alone.
void tst_ChatFeed::logOffAndRelog()
{
    followTwoClients();

    // Ivo joined last and logs off; Kara's client goes on.
    write(kara, chat("10 Scout > Urlen +3"));
    poll();
    now += 10s;
    write(kara, chat("20 Scout > Sobaseki +1"));
    poll();
    QCOMPARE(handedOn(), QStringList({"1111: Urlen +3", "1111: Sobaseki +1"}));

    // Kara relogs: her new file is read from its size when first met, Ivo's stays followed.
    const QString karaAgain = QStringLiteral("Intel_20240315_193000_1111.txt");
    write(karaAgain, ChatLogFixture::fileStart(Format::Client, QStringLiteral("Intel")));
    poll();
    handedOn();
    write(kara, chat("30 Scout > her old file"));
    write(karaAgain, chat("31 Scout > Jita +5"));
    write(ivo, chat("31 Scout > Jita +5"));
    poll();
    QCOMPARE(handedOn(), QStringList{"2222: Jita +5"});
}

QTEST_GUILESS_MAIN(tst_ChatFeed)
#include "tst_chatfeed.moc"
