// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogfixture.h"
#include "logs/directorylisting.h"
#include "view/activitylog.h"
#include "windowprobe.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

using Format = ChatLogFixture::Format;

// The activity log on a view of its own, without the window: stamps, and the order of messages
// and of the feed's lines, which a large read hands on in turns.
class tst_ActivityLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void line_data();
    void line();
    void keepsCallOrder();
    void readWaitsForNothingAndMessagesWaitForIt_data();
    void readWaitsForNothingAndMessagesWaitForIt();

private:
    QStringList lines() const;
    QStringList messages() const;

    std::unique_ptr<QTemporaryDir> directory;
    std::unique_ptr<ChatFeed> feed;
    std::unique_ptr<QTextBrowser> view;
    ActivityLog *log = nullptr;
};

// Matches a stamp alone: anchored at both ends, it refuses text on either side, so the caller
// passes just the first 19 characters.
static const QRegularExpression
        timestampPattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));

void tst_ActivityLog::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    feed = std::make_unique<ChatFeed>();
    view = std::make_unique<QTextBrowser>();
    log = new ActivityLog(view.get(), *feed);
}

void tst_ActivityLog::cleanup()
{
    view.reset();
    feed.reset();
    directory.reset();
}

QStringList tst_ActivityLog::lines() const
{
    return WindowProbe::paragraphs(view->document());
}

QStringList tst_ActivityLog::messages() const
{
    return WindowProbe::withoutStamps(lines());
}

void tst_ActivityLog::line_data()
{
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << QString();
    QTest::newRow("plain") << QStringLiteral("Directory changed: /home/pilot/EVE/logs/Chatlogs");
    QTest::newRow("bold markup") << QStringLiteral("<b>x</b>");
    QTest::newRow("image markup") << QStringLiteral("<img src=\"file:///etc/hostname\">");
    QTest::newRow("link markup") << QStringLiteral("<a href=\"https://example.org\">here</a>");
    QTest::newRow("entity") << QStringLiteral("Tom &amp; Jerry &lt;3");
    QTest::newRow("rich text hint") << QStringLiteral("<!DOCTYPE html><html><body>hi</body>");
    QTest::newRow("blanks kept") << QStringLiteral("  two  blanks  ");
    QTest::newRow("non-ASCII") << QStringLiteral(
            "Jita \u00BB Amarr \u2014 \u30C6\u30B9\u30C8 \U0001F680");
}

void tst_ActivityLog::line()
{
    QFETCH(QString, message);

    log->log(QStringLiteral("first"));
    log->log(message);
    const QStringList all = lines();
    QCOMPARE(all.size(), 2);
    const QString line = all.last();
    // The stamp takes characters 0 to 18 and a blank stands at 19, so the message starts at 20.
    // Comparing all of the rest shows that blanks at its ends and double blanks survive.
    QCOMPARE(line.mid(20), message);
    QCOMPARE(line.at(19), u' ');
    QVERIFY2(timestampPattern.match(line.left(19)).hasMatch(), qPrintable(line));
    // The newest line is where the cursor is, with nothing selected.
    QCOMPARE(view->textCursor().position(), view->document()->characterCount() - 1);
    QVERIFY(!view->textCursor().hasSelection());

    // Markup stays text: no images, links or bold runs in the document.
    const QTextBlock block = view->document()->lastBlock();
    // One block can hold several fragments, one for each run of equal format, so all of them are
    // looked at, the stamp's included.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        QVERIFY(!format.isImageFormat());
        QVERIFY(!format.isAnchor());
        QCOMPARE(format.fontWeight(), int(QFont::Normal));
    }
}

void tst_ActivityLog::keepsCallOrder()
{
    // Stamps hold whole seconds: a line logged at 10:00:05.700 reads back as 10:00:05.000, earlier
    // than the moment before the call. A second of slack puts the lower bound at 10:00:04.700,
    // below the stamp.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    for (int i = 0; i < 5; ++i)
        log->log(QString::number(i));
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1000);

    const QStringList all = lines();
    QCOMPARE(all.size(), 5);
    for (int i = 0; i < all.size(); ++i) {
        QCOMPARE(all[i].mid(20), QString::number(i));
        const QDateTime stamp
                = QDateTime::fromString(all[i].left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(stamp > before && stamp < after, qPrintable(all[i]));
    }
}

void tst_ActivityLog::readWaitsForNothingAndMessagesWaitForIt_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("a few lines, at once") << 3;
    // More than the 10000 lines at which the test body changes what it expects: part of this read
    // has to be left when logRead() returns.
    QTest::newRow("a large read, in turns") << 30000;
}

void tst_ActivityLog::readWaitsForNothingAndMessagesWaitForIt()
{
    QFETCH(int, count);

    QStringList texts;
    QByteArray content;
    for (int i = 0; i < count; ++i) {
        texts.append(QStringLiteral("[ 2024.03.15 18:45:09 ] Pilot > line %1 of the read").arg(i));
        content += ChatLogFixture::line(Format::Utf8, texts.last());
    }
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(directory->filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    write("Local_20240315_184502_1.txt", content);
    write("Corp_20240315_184502_1.txt", QByteArray());
    DirectoryListing listing;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto poll = [&] {
        listing.invalidate();
        listing.refresh(directory->path(), DirectoryListing::Unwatched);
        feed->poll(listing, now);
    };
    listing.refresh(directory->path(), DirectoryListing::Unwatched);
    feed->follow(QStringLiteral("Local"), listing, now);
    feed->follow(QStringLiteral("Corp"), listing, now);

    QSignalSpy handed(feed.get(), &ChatFeed::linesRead);
    // The lines are in the document when they are handed on.
    QStringList notYetLogged;
    connect(feed.get(), &ChatFeed::linesRead, this, [&](const QList<ChatFeed::Run> &runs) {
        const QStringList all = messages();
        const QSet<QString> logged(all.cbegin(), all.cend());
        for (const ChatFeed::Run &run : runs) {
            for (const QString &line : run.lines) {
                if (!logged.contains(
                            QStringLiteral("New content in %1: %2").arg(run.channel, line)))
                    notYetLogged.append(line);
            }
        }
    });

    log->log(QStringLiteral("before"));
    poll();
    const qsizetype loggedAtOnce = lines().size();
    log->log(QStringLiteral("between"));
    write("Corp_20240315_184502_1.txt", ChatLogFixture::line(Format::Utf8, "corp"));
    poll();
    log->log(QStringLiteral("after"));

    QStringList expected{QStringLiteral("before")};
    for (const QString &text : std::as_const(texts))
        expected.append(QStringLiteral("New content in Local: ") + text);
    expected += QStringList{QStringLiteral("between"), QStringLiteral("New content in Corp: corp"),
                            QStringLiteral("after")};
    QTRY_COMPARE(messages(), expected);
    if (count > 10000)
        QVERIFY2(loggedAtOnce < 1 + count, "the whole read was logged before anything else ran");
    else
        QCOMPARE(loggedAtOnce, 1 + count);

    // Each line with its channel, as the log shows it, and whether it was the file's already.
    QStringList handedOn;
    for (const QList<QVariant> &arguments : std::as_const(handed)) {
        for (const ChatFeed::Run &run : arguments.at(0).value<QList<ChatFeed::Run>>()) {
            const QString from = run.channel
                    + (run.history ? QStringLiteral(", history: ") : QStringLiteral(": "));
            for (const QString &line : run.lines)
                handedOn.append(from + line);
        }
    }
    QStringList expectedHandedOn;
    for (const QString &text : std::as_const(texts))
        expectedHandedOn.append(QStringLiteral("Local, history: ") + text);
    QCOMPARE(handedOn, expectedHandedOn + QStringList{QStringLiteral("Corp: corp")});
    QCOMPARE(notYetLogged, QStringList());
}

QTEST_MAIN(tst_ActivityLog)
#include "tst_activitylog.moc"
