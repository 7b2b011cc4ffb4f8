// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "view/activitylog.h"
#include "view/logview.h"

#include <QDateTime>
#include <QTextBrowser>

ActivityLog::ActivityLog(QTextBrowser *view, const ChatFeed &feed)
    : QObject(view)
    , view(new LogView(view))
    , feed(feed)
{
    connect(&feed, &ChatFeed::linesRead, this, &ActivityLog::show);
}

QString ActivityLog::getCurrentTimestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void ActivityLog::log(const QString &message)
{
    if (waiting.isEmpty() && !feed.isDelivering())
        view->append(getCurrentTimestamp() + u' ' + message);
    else
        waiting.append({feed.queued(), message});
}

void ActivityLog::show(const QList<ChatFeed::Run> &runs)
{
    const QString stamp = getCurrentTimestamp() + u' ';
    // The turn's paragraphs, in one text, as the view inserts them at once.
    QString text;
    const auto add = [&](QStringView prefix, QStringView message) {
        if (!text.isEmpty())
            text += QChar::ParagraphSeparator;
        text += stamp;
        text += prefix;
        text += message;
    };
    // The messages given before the read numbered before was queued.
    const auto addWaiting = [&](quint64 before) {
        qsizetype taken = 0;
        while (taken < waiting.size() && waiting[taken].after < before)
            add(QStringView(), waiting[taken++].message);
        waiting.remove(0, taken);
    };
    for (const ChatFeed::Run &run : runs) {
        addWaiting(run.read);
        const QString prefix
                = QStringLiteral("New content in ") + run.channel + QStringLiteral(": ");
        for (const QString &line : run.lines)
            add(prefix, line);
    }
    addWaiting(feed.isDelivering() ? feed.delivered() + 1 : feed.queued() + 1);
    if (!text.isEmpty())
        view->append(text);
    // Laying out the rest waits until the read is in.
    view->holdRefining(feed.isDelivering());
}
