// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef CHATFEED_H
#define CHATFEED_H

#include "logs/chatlogtail.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

class DirectoryListing;

// The lines of the monitored channels: read from their logs at each poll, decoded, and handed on
// to whoever shows or reads them, the activity log, the alert entries and intel alike.
//
// Its rules:
// - A channel is followed from follow() on, in the order the channels came. At each poll its
//   files are those that ChatLogDirectory::followedLogFiles() gives: each character's newest of
//   the game's day, so that every client's lines are read while any client is in the channel.
//   The files it had when it came are read from their first byte, as their history, one after
//   another; every other file from its size when the poll first meets it (ChatLogTail).
// - message() tells "Started watching file: <path>" for each file that will be read from its
//   start, and "Failed to open file: <path>" at each poll for a file that does not open.
//   historyFound() tells, before its lines, each history read: its newest line and when its file
//   was last written.
// - A chat line that two files of the channel carry is handed on once: the same sender and
//   message as a line of another of its files, their times at most a second apart, both handed
//   on within sameLineWindow of each other, or both of the files' histories. A line stands for at
//   most one line of each other file, so that a line said twice is handed on twice.
// - linesRead() hands on the lines in runs, each of one read's lines, in the order read: a
//   poll's at once where they are few, a large read's in turns of the event loop of about turnMs
//   each, its consumers' work included, so that the window keeps answering through it.
// - Reads are numbered as they are queued; delivered() counts those whose lines are all handed on,
//   so that what is told meanwhile can wait for the lines read before it.
class ChatFeed : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds sameLineWindow{5};
    static constexpr int turnMs = 30;

    struct Run
    {
        QString channel;
        QString path;
        bool history = false;
        // The read's number, from 1 on.
        quint64 read = 0;
        QStringList lines;
    };

    explicit ChatFeed(QObject *parent = nullptr,
                      std::function<Clock::time_point()> clock = &Clock::now);

    // Follows the channel, from the files that the listing gives it as of now.
    void follow(const QString &channel, DirectoryListing &listing, const QDateTime &now);
    // Reads what is new in the followed channels' files.
    void poll(DirectoryListing &listing, const QDateTime &now);

    quint64 queued() const { return queuedReads; }
    quint64 delivered() const { return deliveredReads; }
    bool isDelivering() const { return deliveredReads < queuedReads; }

signals:
    void message(const QString &text);
    void historyFound(const QString &channel, const QString &path, const QString &newestLine,
                      const QDateTime &written);
    void linesRead(const QList<ChatFeed::Run> &runs);

private:
    struct Pending
    {
        QString channel;
        QString path;
        quint64 number;
        ChatLogTail::Read read;
    };
    // A chat line handed on lately, or as part of a history that another file's may repeat.
    struct Seen
    {
        QString path;
        QDateTime time;
        Clock::time_point at;
        bool history;
        // The other files whose copy of the line it stood for.
        QStringList standsFor;
    };
    struct Channel
    {
        QString name;
        // Its histories still to be handed on, from how many files.
        int historiesPending = 0;
        int historyFiles = 0;
        QHash<QString, QList<Seen>> seen;
    };

    void read(Channel &channel, const QString &path);
    void deliver();
    bool isRepeat(Channel &channel, const QString &path, const QString &line, bool history,
                  Clock::time_point now);
    void forgetOld(Clock::time_point now);

    std::function<Clock::time_point()> clock;
    ChatLogTail tail;
    QList<Channel> channels;
    QList<Pending> pending;
    quint64 queuedReads = 0;
    quint64 deliveredReads = 0;
    QTimer deliveryTimer;
    // What the consumers of a run took per character at the last turn.
    double consumerNsPerCharacter = 0;
};

#endif // CHATFEED_H
