// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "view/activitylog.h"
#include "view/logview.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTextBrowser>

// How long one turn of delivering a large read may hold the event loop: long enough that
// inserting, laying out and painting are paid for once for thousands of lines, short enough that
// the user does not wait on it.
static constexpr qint64 turnNs = 30'000'000;
// A read is decoded in slices of this many bytes, some hundred lines, between looks at the clock.
static constexpr qint64 sliceBytes = 64 * 1024;
// Until a turn has shown what an insertion costs.
static constexpr double guessedInsertionNsPerCharacter = 30;

ActivityLog::ActivityLog(QTextBrowser *view)
    : QObject(view)
    , view(new LogView(view))
{
    deliveryTimer.setSingleShot(true);
    connect(&deliveryTimer, &QTimer::timeout, this, &ActivityLog::deliver);
}

QString ActivityLog::getCurrentTimestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void ActivityLog::log(const QString &message)
{
    if (pending.isEmpty())
        view->append(getCurrentTimestamp() + u' ' + message);
    else
        pending.append({QString(), {message}, {}});
}

void ActivityLog::logRead(const QString &channel, ChatLogTail::Read read)
{
    if (read.isEmpty())
        return;
    pending.append({channel, {}, std::move(read)});
    if (pending.size() == 1)
        deliver();
}

void ActivityLog::deliver()
{
    QElapsedTimer turn;
    turn.start();
    const double nsPerCharacter = insertionNsPerCharacter > 0 ? insertionNsPerCharacter
                                                              : guessedInsertionNsPerCharacter;
    const QString stamp = getCurrentTimestamp() + u' ';
    // The turn's paragraphs, in one text, as the view inserts them at once.
    QString text;
    // The chat lines of the turn, a list for each run of one read's.
    struct Run
    {
        QString channel;
        bool history;
        QStringList lines;
    };
    QList<Run> chatLines;
    const auto add = [&](QStringView prefix, QStringView message) {
        if (!text.isEmpty())
            text += QChar::ParagraphSeparator;
        text += stamp;
        text += prefix;
        text += message;
    };
    while (!pending.isEmpty()
           && turn.nsecsElapsed() + qint64(text.size() * nsPerCharacter) < turnNs) {
        Pending &next = pending.first();
        if (next.read.isEmpty()) {
            for (const QString &message : std::as_const(next.messages))
                add(QStringView(), message);
            pending.removeFirst();
            continue;
        }
        // The log holds the lines as text from now on, so the read lets go of their bytes.
        const ChatLogText::Lines slice = next.read.takeSlice(sliceBytes);
        const QString prefix
                = QStringLiteral("New content in ") + next.channel + QStringLiteral(": ");
        for (const QString &line : std::as_const(slice.lines))
            add(prefix, line);
        if (chatLines.isEmpty() || chatLines.last().channel != next.channel
            || chatLines.last().history != next.read.isHistory())
            chatLines.append({next.channel, next.read.isHistory(), {}});
        chatLines.last().lines += slice.lines;
        if (next.read.isEmpty())
            pending.removeFirst();
    }
    if (!text.isEmpty()) {
        QElapsedTimer insertion;
        insertion.start();
        view->append(text);
        insertionNsPerCharacter = insertion.nsecsElapsed() / double(text.size());
    }
    for (const Run &run : std::as_const(chatLines))
        emit linesLogged(run.channel, run.lines, run.history);
    // Laying out the rest waits until the read is in.
    view->holdRefining(!pending.isEmpty());
    if (!pending.isEmpty())
        deliveryTimer.start();
}
