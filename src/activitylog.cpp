// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "activitylog.h"
#include "logview.h"

#include <QDateTime>
#include <QTextBrowser>

// About a thousand chat lines of the client's, which take some milliseconds to log.
static constexpr qint64 sliceBytes = 256 * 1024;

ActivityLog::ActivityLog(QTextBrowser *view)
    : QObject(view)
    , view(new LogView(view))
{
    // Fires once for each start, as deliver starts it again while anything is left.
    deliveryTimer.setSingleShot(true);
    connect(&deliveryTimer, &QTimer::timeout, this, &ActivityLog::deliver);
}

QString ActivityLog::getCurrentTimestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void ActivityLog::log(const QString &message)
{
    // A message that comes while reads are waiting queues behind them, which keeps the log in
    // order of arrival. Its entry has an empty read, by which deliver knows it.
    if (pending.isEmpty())
        append({message});
    else
        pending.append({QString(), {message}, {}});
}

void ActivityLog::logRead(const QString &channel, ChatLogTail::Read read)
{
    if (read.isEmpty())
        return;
    pending.append({channel, {}, std::move(read)});
    // With more than one entry, a delivery is already under way or due, and it will reach this
    // read too.
    if (pending.size() == 1)
        deliver();
}

void ActivityLog::deliver()
{
    qint64 budget = sliceBytes;
    while (!pending.isEmpty() && budget > 0) {
        Pending &next = pending.first();
        if (next.read.isEmpty()) {
            append(next.messages);
            pending.removeFirst();
            continue;
        }
        // The log holds the lines as text from now on, so the read lets go of their bytes.
        const ChatLogText::Lines slice = next.read.takeSlice(budget);
        // What a small read leaves of the budget goes to the next entry: after 100 KiB, 156 KiB
        // remain. Messages cost nothing.
        budget -= slice.consumed;
        const QString prefix
                = QStringLiteral("New content in ") + next.channel + QStringLiteral(": ");
        QStringList messages;
        messages.reserve(slice.lines.size());
        for (const QString &line : slice.lines)
            messages.append(prefix + line);
        // Removed before the signal, whose receivers may log and so change the queue; next must
        // not be used from here on.
        if (next.read.isEmpty())
            pending.removeFirst();
        append(messages);
        emit linesLogged(slice.lines);
    }
    if (!pending.isEmpty())
        deliveryTimer.start();
}

void ActivityLog::append(const QStringList &messages)
{
    // One stamp for the whole batch, taken when it is written and not when it was queued.
    const QString stamp = getCurrentTimestamp() + u' ';
    QStringList lines;
    lines.reserve(messages.size());
    for (const QString &message : messages)
        lines.append(stamp + message);
    view->append(lines);
}
