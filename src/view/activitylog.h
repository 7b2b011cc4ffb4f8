// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef ACTIVITYLOG_H
#define ACTIVITYLOG_H

#include "logs/chatfeed.h"

#include <QList>
#include <QObject>
#include <QString>

QT_BEGIN_NAMESPACE
class QTextBrowser;
QT_END_NAMESPACE

class LogView;

// The activity log, in the document of a QTextBrowser that it makes its view: what the program
// tells, and the lines of the monitored channels as the feed hands them on.
//
// Its rules:
// - Every message becomes one paragraph: the local time when it is put into the document, as
//   "yyyy-MM-dd HH:mm:ss", a blank, and the message exactly as given; every line of the feed
//   one of "New content in ", its channel, ": " and the line.
// - Paragraphs stand in the order in which their messages and lines were given: a message given
//   while the feed still hands on the lines of reads queued before it waits for them. Each of
//   the feed's turns is one insertion.
// - After every insertion the view's cursor is at the end, which drops a selection and shows the
//   newest line.
class ActivityLog : public QObject
{
    Q_OBJECT

public:
    // The feed must outlive the log.
    ActivityLog(QTextBrowser *view, const ChatFeed &feed);

    // The local time to the second, which stands before every line of the log.
    static QString getCurrentTimestamp();

    void log(const QString &message);

private:
    struct Waiting
    {
        // The reads that the feed had queued when it was given.
        quint64 after;
        QString message;
    };

    void show(const QList<ChatFeed::Run> &runs);

    LogView *view = nullptr;
    const ChatFeed &feed;
    QList<Waiting> waiting;
};

#endif // ACTIVITYLOG_H
