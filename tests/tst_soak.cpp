// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogfixture.h"
#include "programsession.h"
#include "testsandbox.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using Format = ChatLogFixture::Format;

// Runs the program against simulated game clients for a while and holds its activity log and its
// spoken alerts against what the clients wrote. SOAK_LINES and SOAK_SECONDS make it longer.
class tst_Soak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nothingLostDoubledOrGarbled();
};

// One simulated client: the name it listens under, the channels it writes to, and the number of
// lines it writes over all of them together.
struct Character
{
    QString listener;
    QStringList channels;
    int lines;
};

// An unset, non-numeric, zero or negative variable gives the fallback, since
// qEnvironmentVariableIntValue returns 0 for what it cannot read.
static int environmentNumber(const char *name, int fallback)
{
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

// Reads the highest resident memory so far from Linux's /proc, so the process must still be
// running. Where that file or entry does not exist the result is -1, which is only printed and
// fails nothing.
static qint64 peakMemoryKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = status.readAll();
    const QRegularExpression peak(QStringLiteral("VmHWM:\\s+(\\d+) kB"));
    const QRegularExpressionMatch match = peak.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// The program run as a process finds its chat logs in the sandbox only where the Documents
// folder can be moved there.
void tst_Soak::initTestCase()
{
    // A skip in initTestCase skips the test functions of the whole class.
    if (const QString why = TestSandbox::programCannotRun(); !why.isEmpty())
        QSKIP(qPrintable(why));
}

void tst_Soak::nothingLostDoubledOrGarbled()
{
    const int lines = environmentNumber("SOAK_LINES", 3000);
    const int seconds = environmentNumber("SOAK_SECONDS", 25);
    // The channels of the two clients do not overlap, so each channel has one writer and one order
    // of lines. The default 3000 lines split into 2400 and 600; the second share is a subtraction
    // so that the sum stays exact under integer division, as 7 gives 5 and 2.
    const QList<Character> characters = {
            {QStringLiteral("1234567890"),
             {QStringLiteral("Local"), QStringLiteral("Corp [X.Y]"), QStringLiteral("Fleet+Ops"),
              QStringLiteral("R\u00e9gion \u6e2c\u8a66")},
             lines * 4 / 5},
            {QStringLiteral("2222222222"),
             {QStringLiteral("Alliance"), QStringLiteral("Help Chat")},
             lines - lines * 4 / 5},
    };
    // The text before the colon triggers an alert and the colon is spoken as a comma. The last
    // entry has no colon, so the whole of it is both trigger and speech.
    const QStringList entries
            = {QStringLiteral("help:someone needs help"), QStringLiteral("red:hostile"),
               QStringLiteral("\U0001F680:rocket"), QStringLiteral("x up")};

    TestSandbox sandbox;
    QVERIFY(sandbox.makeChatLogDirectory());
    QVERIFY(sandbox.writeWorkFile(QStringLiteral("alert.list"), entries.join(u'\n').toUtf8()));
    // A record per client: Windows appends to a file shared by two writers at the end that each
    // last saw, so that one may write over the other.
    const auto recordPath = [&](const Character &character) {
        return sandbox.workPath() + QStringLiteral("/written-") + character.listener
                + QStringLiteral(".jsonl");
    };
    // Both the preparing and the writing run use these arguments, so they agree on directory,
    // record, listener and seed. The channels come last, after any extra options.
    const auto client = [&](const Character &character, const QStringList &extra) {
        QStringList arguments = {QStringLiteral("--directory"), sandbox.chatLogPath(),
                                 QStringLiteral("--record"),    recordPath(character),
                                 QStringLiteral("--listener"),  character.listener,
                                 QStringLiteral("--seed"),      character.listener.left(4)};
        return arguments + extra + character.channels;
    };
    QStringList allChannels;
    // Each preparing run ends before the next step, so the program below finds the channels' logs
    // with their header lines when the channels are added.
    for (const Character &character : characters) {
        QCOMPARE(QProcess::execute(QStringLiteral(CHATLOG_FAKECLIENT),
                                   client(character, {QStringLiteral("--prepare")})),
                 0);
        allChannels += character.channels;
    }

    ProgramSession session(QStringLiteral(CHATLOG_SENTINEL_EXECUTABLE), sandbox.workPath());
    QVERIFY(session.process.waitForStarted());
    QVERIFY(session.ask({QStringLiteral("check"), QStringLiteral("checkBoxAlertOn"), true})
                    .toBool());
    for (const QString &channel : std::as_const(allChannels))
        QVERIFY(session.addChannel(channel));
    const auto delivered = [&] {
        return session.messages().filter(QStringLiteral("New content in ")).size();
    };
    const qsizetype headerLines
            = ChatLogFixture::startLines(Format::Client, QString()).size() * allChannels.size();
    // The writers start only after the header lines of all the channels have arrived, so the
    // program is already following each channel by then.
    QTRY_COMPARE_WITH_TIMEOUT(delivered(), headerLines, 10000);

    // All clients are started before any is waited for, so that they write at the same time.
    QList<QProcess *> clients;
    for (const Character &character : characters) {
        auto *process = new QProcess(this);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QStringLiteral(CHATLOG_FAKECLIENT),
                       client(character,
                              {QStringLiteral("--lines"), QString::number(character.lines),
                               QStringLiteral("--seconds"), QString::number(seconds)}));
        clients.append(process);
    }
    for (QProcess *process : std::as_const(clients)) {
        // Three times the planned duration plus a minute: 135 seconds for the default 25.
        QVERIFY(process->waitForFinished(seconds * 3000 + 60000));
        QCOMPARE(process->exitCode(), 0);
        delete process;
    }

    // What the clients wrote, per channel, in order.
    QHash<QString, QStringList> written;
    int writtenCount = 0;
    for (const Character &character : characters) {
        QFile record(recordPath(character));
        QVERIFY(record.open(QIODevice::ReadOnly));
        while (!record.atEnd()) {
            const QJsonObject entry = QJsonDocument::fromJson(record.readLine()).object();
            // Position in the list matters: the line numbered n in its channel must stand at index
            // n - 1 for the comparison below.
            written[entry.value(QStringLiteral("channel")).toString()].append(
                    ChatLogFixture::readLine(Format::Client,
                                             entry.value(QStringLiteral("line")).toString()));
            ++writtenCount;
        }
    }
    // Without this, clients that wrote too little would still pass as nothing lost.
    QCOMPARE(writtenCount, lines);

    // Wait until the program has caught up, or has stopped getting anywhere.
    qsizetype last = -1;
    // Ends after five polls in a row without change; any progress starts the count again. Running
    // out of progress is no failure here, as missing lines are counted below.
    for (int idle = 0; idle < 5;) {
        QTest::qWait(1000);
        const qsizetype now = delivered();
        idle = now == last ? idle + 1 : 0;
        last = now;
    }
    // Has to be read before the program is closed.
    const qint64 peakKiB = peakMemoryKiB(session.process.processId());

    QHash<QString, QStringList> shown;
    QStringList expectedSpeech;
    const QStringList messages = session.messages();
    for (const QString &message : messages) {
        for (const QString &channel : std::as_const(allChannels)) {
            const QString prefix
                    = QStringLiteral("New content in ") + channel + QStringLiteral(": ");
            if (!message.startsWith(prefix))
                continue;
            const QString line = message.sliced(prefix.size());
            shown[channel].append(line);
            // Header lines count here too, and a line gives one alert per matching entry, in list
            // order. Matching is by substring in any case, so the marker "#Help Chat/3" alone
            // triggers "help".
            for (const QString &entry : entries) {
                if (line.contains(entry.section(u':', 0, 0), Qt::CaseInsensitive))
                    expectedSpeech.append(QString(entry).replace(entry.indexOf(u':'), 1, u','));
            }
        }
    }

    int delivered_ = 0, lost = 0, doubled = 0, garbled = 0, disordered = 0;
    for (const QString &channel : std::as_const(allChannels)) {
        const QStringList header = ChatLogFixture::startLines(Format::Client, channel);
        const QStringList &sent = written.value(channel);
        // Names such as "Corp [X.Y]" and "Fleet+Ops" hold characters that a pattern would
        // otherwise interpret.
        const QRegularExpression sequence(u'#' + QRegularExpression::escape(channel)
                                          + QStringLiteral("/(\\d+)"));
        // One slot more than lines, so that the numbers from 1 index it directly.
        QList<int> seen(sent.size() + 1, 0);
        int previous = 0;
        for (const QString &line : shown.value(channel)) {
            if (header.contains(line))
                continue;
            const QRegularExpressionMatch match = sequence.match(line);
            const int number = match.hasMatch() ? match.captured(1).toInt() : 0;
            // A line without a marker has number 0 and ends here. The range is tested first
            // because at() must not be given an index outside the list.
            if (number < 1 || number > sent.size() || sent.at(number - 1) != line) {
                ++garbled;
                qWarning("garbled in %s: %s", qPrintable(channel), qPrintable(line.left(120)));
                continue;
            }
            ++delivered_;
            // Testing for exactly 2 counts a line once however often it repeats.
            if (++seen[number] == 2)
                ++doubled;
            // Compared with the line just before: 1, 2, 4, 3, 5 counts one, for the 3.
            if (number < previous)
                ++disordered;
            previous = number;
        }
        for (int number = 1; number <= sent.size(); ++number) {
            if (seen.at(number) == 0)
                ++lost;
        }
    }
    // Speech has a thread of its own, which on a busy machine may still be working through the
    // last alerts: wait while it gets anywhere. The comparison below tells which never came.
    for (qsizetype spokenSoFar = 0; spokenSoFar < expectedSpeech.size();
         spokenSoFar = sandbox.spokenTexts().size()) {
        if (!QTest::qWaitFor([&] { return sandbox.spokenTexts().size() > spokenSoFar; }, 5000)) {
            qWarning("fewer alerts were spoken than expected");
            break;
        }
    }
    const QStringList spoken = sandbox.spokenTexts();
    // Printed ahead of the comparisons, so the totals are there even when one fails.
    qInfo("written %d, delivered %d, lost %d, doubled %d, garbled %d, out of order %d, "
          "alerts expected %lld, spoken %lld, peak memory %lld KiB",
          writtenCount, delivered_, lost, doubled, garbled, disordered,
          qlonglong(expectedSpeech.size()), qlonglong(spoken.size()), peakKiB);
    QCOMPARE(lost, 0);
    QCOMPARE(doubled, 0);
    QCOMPARE(garbled, 0);
    QCOMPARE(disordered, 0);
    // Compares order as well as content: alerts must be spoken in the order of the logged lines.
    QCOMPARE(spoken, expectedSpeech);

    session.ask({QStringLiteral("close")});
    QVERIFY(session.waitForEnd(30000));
    QCOMPARE(session.process.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_Soak)
#include "tst_soak.moc"
