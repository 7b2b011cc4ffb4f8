// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef ACTIVITYLOG_H
#define ACTIVITYLOG_H

#include "logs/chatlogtail.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

QT_BEGIN_NAMESPACE
class QTextBrowser;
QT_END_NAMESPACE

class LogView;

// The activity log, in the document of a QTextBrowser that it makes its view.
//
// Its rules:
// - Every message becomes one paragraph: the local time when it is put into the document, as
//   "yyyy-MM-dd HH:mm:ss", a blank, and the message exactly as given.
// - Paragraphs stand in the order in which their messages and reads were given. A read's lines
//   are logged in turns of the event loop of about turnMs each, in one insertion per turn, so
//   that the window keeps answering through a large one; what is given meanwhile waits its turn.
// - linesLogged() gives the chat lines of each turn right after they are logged, in order, with
//   the channel of each, and whether they are a file's history (ChatLogTail::Read::isHistory).
// - After every insertion the view's cursor is at the end, which drops a selection and shows the
//   newest line.
class ActivityLog : public QObject
{
    Q_OBJECT

public:
    explicit ActivityLog(QTextBrowser *view);

    // The local time to the second, which stands before every line of the log.
    static QString getCurrentTimestamp();

    void log(const QString &message);
    // Logs "New content in ", the channel, ": " and each line of the read.
    void logRead(const QString &channel, ChatLogTail::Read read);

signals:
    void linesLogged(const QString &channel, const QStringList &lines, bool history);

private:
    // What was given but is not logged yet: messages as they are, or the rest of a read.
    struct Pending
    {
        QString channel;
        QStringList messages;
        ChatLogTail::Read read;
    };

    void deliver();

    LogView *view = nullptr;
    QList<Pending> pending;
    QTimer deliveryTimer;
    // What inserting a character into the document took at the last turn.
    double insertionNsPerCharacter = 0;
};

#endif // ACTIVITYLOG_H
