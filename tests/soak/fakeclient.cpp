// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

// A stand-in for the game client: writes chat logs the way it does, for several channels at
// once, and records every chat line it wrote, so that a test can hold the program's activity log
// against it.
//
//   chatlog-fakeclient --directory D --record R.jsonl --listener 1234 --lines N --seconds S
//                      [--seed K] [--prepare] CHANNEL...
//
// --prepare only starts a file with its header for each channel. Otherwise the client appends N
// chat lines spread over S seconds, one in twenty in two or three pieces, and every few seconds per
// channel starts a newer file for it, truncates its file or replaces it. Around those it leaves the
// channel quiet for a few seconds, so that the program has polled what came before and has met
// the new file before anything is written into it: what a file holds when the program first
// meets it is never shown, so a line written then could not be checked.
#include "chatlogfixture.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

using ChatLogFixture::Format;

namespace {

constexpr qint64 quietMs = 3000;

struct Channel
{
    QString name;
    QString fileName;
    qint64 quietUntilMs = 0;
    int pendingChange = -1; // a change of file waiting for the channel to have been quiet
    qint64 nextChangeMs = 0;
    int files = 0;
    int sequence = 0;
    // The rest of a line being written in pieces, and when its next piece is due.
    QByteArray unwritten;
    QList<qsizetype> pieceEnds;
    qint64 nextPieceMs = 0;
};

class FakeClient
{
public:
    FakeClient(const QString &directory, const QString &recordPath, const QString &listener,
               quint32 seed)
        : directory(directory)
        , listener(listener)
        , record(recordPath)
        , random(seed)
    {
        if (!record.open(QIODevice::WriteOnly | QIODevice::Append))
            qFatal("cannot write %s", qPrintable(recordPath));
        clock.start();
    }

    void addChannel(const QString &name)
    {
        Channel channel;
        channel.name = name;
        channel.fileName = fileName(name, 0);
        channel.nextChangeMs = changeInterval();
        channels.append(channel);
    }

    void prepare()
    {
        for (Channel &channel : channels)
            writeFile(channel.fileName, ChatLogFixture::fileStart(Format::Client, channel.name),
                      QIODevice::Truncate);
    }

    void run(int lines, int seconds)
    {
        const qint64 spanMs = qint64(seconds) * 1000;
        int written = 0;
        while (written < lines || writingPieces()) {
            writeDuePieces();
            changeDueFiles();
            const qint64 dueMs = spanMs * written / lines;
            if (written == lines || clock.elapsed() < dueMs) {
                QThread::msleep(qBound(qint64(1), dueMs - clock.elapsed(), qint64(5)));
                continue;
            }
            Channel &channel = channels[random.bounded(int(channels.size()))];
            if (!channel.unwritten.isEmpty() || clock.elapsed() < channel.quietUntilMs) {
                QThread::msleep(1); // all channels may be busy: leave the processor to the program
                continue;
            }
            if (clock.elapsed() >= channel.nextChangeMs) {
                channel.pendingChange = random.bounded(6);
                channel.quietUntilMs = clock.elapsed() + quietMs;
            } else {
                startLine(channel);
                ++written;
            }
        }
    }

private:
    QString fileName(const QString &channel, int number) const
    {
        const QDateTime stamp
                = QDateTime(QDate(2024, 3, 15), QTime(18, 45, 2)).addSecs(qint64(number) * 3600);
        return QStringLiteral("%1_%2_%3.txt")
                .arg(channel, stamp.toString(QStringLiteral("yyyyMMdd_HHmmss")), listener);
    }

    void writeFile(const QString &name, const QByteArray &bytes, QIODevice::OpenMode mode)
    {
        QFile file(directory + u'/' + name);
        if (!file.open(QIODevice::WriteOnly | mode) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }

    // Each channel changes its file every 5 to 25 s, whatever the rate of lines.
    qint64 changeInterval() { return 5000 + random.bounded(20000); }

    // A newer file (four in six), a truncated one or a replaced one.
    void changeFile(Channel &channel, int roll)
    {
        const QByteArray start = ChatLogFixture::fileStart(Format::Client, channel.name);
        if (roll < 4) {
            channel.fileName = fileName(channel.name, ++channel.files);
            writeFile(channel.fileName, start, QIODevice::Truncate);
            ++rotations;
        } else if (roll < 5) {
            QFile file(directory + u'/' + channel.fileName);
            if (!file.open(QIODevice::ReadWrite) || !file.resize(0)
                || file.write(start) != start.size())
                qFatal("cannot truncate %s", qPrintable(file.fileName()));
            ++truncations;
        } else {
            QFile::remove(directory + u'/' + channel.fileName);
            writeFile(channel.fileName, start, QIODevice::Truncate);
            ++replacements;
        }
        channel.quietUntilMs = clock.elapsed() + quietMs;
    }

    QString text(const Channel &channel)
    {
        static const QStringList words = {
                QStringLiteral("o7"),
                QStringLiteral("<b>bold</b>"),
                QStringLiteral("<a href=\"x\">x</a>"),
                QStringLiteral("&amp;"),
                QStringLiteral("a:b"),
                QStringLiteral(">"),
                QStringLiteral("R\u00e9gion"),
                QStringLiteral("\u6e2c\u8a66"),
                QStringLiteral("\U0001F680"),
                QStringLiteral("help"),
                QStringLiteral("RED"),
                QStringLiteral("gate"),
                QStringLiteral("<url=showinfo:5//30000142>Jita</url>"),
                QStringLiteral("x up"),
        };
        QString message = QStringLiteral("#%1/%2").arg(channel.name).arg(channel.sequence);
        const int count = random.bounded(30);
        for (int i = 0; i < count; ++i)
            message += u' ' + words.at(random.bounded(int(words.size())));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        return QStringLiteral("[ %1 ] Pilot %2 > %3")
                .arg(now.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")))
                .arg(random.bounded(100))
                .arg(message);
    }

    void startLine(Channel &channel)
    {
        ++channel.sequence;
        const QString line = text(channel);
        QJsonObject entry;
        entry[QStringLiteral("channel")] = channel.name;
        entry[QStringLiteral("line")] = line;
        record.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
        record.flush();

        // One line in twenty is written in two or three pieces, cut anywhere, even inside a
        // character, while the other channels go on.
        channel.unwritten = ChatLogFixture::line(Format::Client, line);
        channel.pieceEnds.clear();
        if (random.bounded(20) == 0) {
            const int cuts = 1 + random.bounded(2);
            for (int i = 0; i < cuts; ++i)
                channel.pieceEnds.append(random.bounded(int(channel.unwritten.size())));
            std::sort(channel.pieceEnds.begin(), channel.pieceEnds.end());
        }
        channel.pieceEnds.append(channel.unwritten.size());
        channel.nextPieceMs = clock.elapsed();
        writeDuePieces();
    }

    bool writingPieces() const
    {
        return std::any_of(channels.cbegin(), channels.cend(),
                           [](const Channel &channel) { return !channel.unwritten.isEmpty(); });
    }

    void writeDuePieces()
    {
        for (Channel &channel : channels) {
            if (channel.unwritten.isEmpty() || clock.elapsed() < channel.nextPieceMs)
                continue;
            const qsizetype end = channel.pieceEnds.takeFirst();
            writeFile(channel.fileName, channel.unwritten.first(end), QIODevice::Append);
            channel.unwritten.remove(0, end);
            for (qsizetype &later : channel.pieceEnds)
                later -= end;
            channel.nextPieceMs = clock.elapsed() + 20 + random.bounded(180);
        }
    }

    void changeDueFiles()
    {
        for (Channel &channel : channels) {
            if (channel.pendingChange >= 0 && clock.elapsed() >= channel.quietUntilMs) {
                changeFile(channel, channel.pendingChange);
                channel.pendingChange = -1;
                channel.nextChangeMs = channel.quietUntilMs + changeInterval();
            }
        }
    }

    QString directory;
    QString listener;
    QFile record;
    QRandomGenerator random;
    QElapsedTimer clock;
    QList<Channel> channels;

public:
    int rotations = 0;
    int truncations = 0;
    int replacements = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption directory(QStringLiteral("directory"),
                                       QStringLiteral("chat-log directory"),
                                       QStringLiteral("path"));
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("where to record lines"),
                                    QStringLiteral("path"));
    const QCommandLineOption listener(QStringLiteral("listener"), QStringLiteral("character id"),
                                      QStringLiteral("number"), QStringLiteral("1234567890"));
    const QCommandLineOption lines(QStringLiteral("lines"), QStringLiteral("lines to write"),
                                   QStringLiteral("count"), QStringLiteral("1000"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("time to take"),
                                     QStringLiteral("count"), QStringLiteral("10"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("random seed"),
                                  QStringLiteral("number"), QStringLiteral("1"));
    const QCommandLineOption prepare(QStringLiteral("prepare"),
                                     QStringLiteral("only start the files"));
    parser.addOptions({directory, record, listener, lines, seconds, seed, prepare});
    parser.addPositionalArgument(QStringLiteral("channels"), QStringLiteral("channel names"));
    parser.process(app);

    FakeClient client(parser.value(directory), parser.value(record), parser.value(listener),
                      parser.value(seed).toUInt());
    for (const QString &channel : parser.positionalArguments())
        client.addChannel(channel);
    if (parser.isSet(prepare)) {
        client.prepare();
        return 0;
    }
    client.run(parser.value(lines).toInt(), parser.value(seconds).toInt());
    std::printf("fake client %s: %d new files, %d truncated, %d replaced\n",
                qPrintable(parser.value(listener)), client.rotations, client.truncations,
                client.replacements);
    return 0;
}
