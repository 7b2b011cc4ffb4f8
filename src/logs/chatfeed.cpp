// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/chatfeed.h"
#include "logs/chatline.h"
#include "logs/directorylisting.h"
#include "logs/gametime.h"
#include "logs/sharedfile.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

// A read is decoded in slices of this many bytes, some hundred lines, between looks at the clock.
static constexpr qint64 sliceBytes = 64 * 1024;
// Until a turn has shown what the consumers of a line cost.
static constexpr double guessedConsumerNsPerCharacter = 30;

ChatFeed::ChatFeed(QObject *parent, std::function<Clock::time_point()> clock)
    : QObject(parent)
    , clock(std::move(clock))
{
    deliveryTimer.setSingleShot(true);
    connect(&deliveryTimer, &QTimer::timeout, this, &ChatFeed::deliver);
}

void ChatFeed::follow(const QString &name, DirectoryListing &listing, const QDateTime &now)
{
    const QStringList files = listing.followedLogFiles(name, GameTime::lastDowntime(now));
    for (const QString &fileName : files) {
        const QString path = listing.directory() + u'/' + fileName;
        emit message(QStringLiteral("Started watching file: ") + path);
        tail.readFromStart(path);
    }
    channels.append({name, 0, int(files.size()), {}});
}

void ChatFeed::poll(DirectoryListing &listing, const QDateTime &now)
{
    const QDateTime downtime = GameTime::lastDowntime(now);
    for (qsizetype i = 0; i < channels.size(); ++i) {
        for (const QString &fileName : listing.followedLogFiles(channels[i].name, downtime))
            read(channels[i], listing.directory() + u'/' + fileName);
    }
    forgetOld(clock());
    if (isDelivering() && !deliveryTimer.isActive())
        deliver();
}

void ChatFeed::read(Channel &channel, const QString &path)
{
    // Raw bytes: text mode would change line ends under the byte offsets kept for the file. The
    // read keeps the file open until its lines are all handed on, which the game must not notice.
    auto file = std::make_shared<QFile>(path);
    if (!SharedFile::openForReading(*file)) {
        emit message(QStringLiteral("Failed to open file: ") + path);
        return;
    }
    ChatLogTail::Read read = tail.read(path, file);
    if (read.isEmpty())
        return;
    // Only a history's age needs the file's time: not asked of the file at every poll.
    if (read.isHistory()) {
        ++channel.historiesPending;
        emit historyFound(channel.name, path, read.lastLine(), SharedFile::lastWritten(*file));
    }
    pending.append({channel.name, path, ++queuedReads, std::move(read)});
}

void ChatFeed::deliver()
{
    QElapsedTimer turn;
    turn.start();
    const qint64 turnNs = qint64(turnMs) * 1'000'000;
    const double nsPerCharacter
            = consumerNsPerCharacter > 0 ? consumerNsPerCharacter : guessedConsumerNsPerCharacter;
    const Clock::time_point now = clock();
    const quint64 deliveredBefore = deliveredReads;
    QList<Run> runs;
    qsizetype characters = 0;
    while (isDelivering() && turn.nsecsElapsed() + qint64(characters * nsPerCharacter) < turnNs) {
        Pending &next = pending.first();
        const auto channel = std::find_if(channels.begin(), channels.end(),
                                          [&](const Channel &c) { return c.name == next.channel; });
        const bool history = next.read.isHistory();
        // The consumers hold the lines as text from now on, so the read lets go of their bytes.
        const ChatLogText::Lines slice = next.read.takeSlice(sliceBytes);
        if (runs.isEmpty() || runs.last().read != next.number)
            runs.append({next.channel, next.path, history, next.number, {}});
        for (const QString &line : slice.lines) {
            if (isRepeat(*channel, next.path, line, history, now))
                continue;
            characters += line.size();
            runs.last().lines.append(line);
        }
        if (next.read.isEmpty()) {
            if (history)
                --channel->historiesPending;
            pending.removeFirst();
            ++deliveredReads;
        }
    }
    runs.removeIf([](const Run &run) { return run.lines.isEmpty(); });
    if (!runs.isEmpty() || deliveredReads != deliveredBefore) {
        QElapsedTimer consumers;
        consumers.start();
        emit linesRead(runs);
        if (characters > 0)
            consumerNsPerCharacter = consumers.nsecsElapsed() / double(characters);
    }
    if (isDelivering())
        deliveryTimer.start();
}

bool ChatFeed::isRepeat(Channel &channel, const QString &path, const QString &line, bool history,
                        Clock::time_point now)
{
    // A channel's one history repeats nothing: it comes before any line read since.
    if (history && channel.historyFiles <= 1)
        return false;
    const std::optional<ChatLine::Parts> parts = ChatLine::split(line);
    const QDateTime time = ChatLine::timeOf(line);
    if (!parts || !time.isValid())
        return false;
    // A sender's name holds no line feed.
    QString key = parts->sender.toString();
    key += u'\n';
    key += parts->message;
    QList<Seen> &seen = channel.seen[key];
    for (Seen &earlier : seen) {
        if (earlier.path == path || earlier.standsFor.contains(path)
            || qAbs(earlier.time.secsTo(time)) > 1)
            continue;
        if ((history && earlier.history) || now - earlier.at <= sameLineWindow) {
            earlier.standsFor.append(path);
            return true;
        }
    }
    seen.append({path, time, now, history, {}});
    return false;
}

void ChatFeed::forgetOld(Clock::time_point now)
{
    for (Channel &channel : channels) {
        for (auto it = channel.seen.begin(); it != channel.seen.end();) {
            it->removeIf([&](const Seen &seen) {
                return now - seen.at > sameLineWindow
                        && !(seen.history && channel.historiesPending > 0);
            });
            it = it->isEmpty() ? channel.seen.erase(it) : std::next(it);
        }
    }
}
