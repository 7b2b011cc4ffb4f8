// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef CHATLOGTAIL_H
#define CHATLOGTAIL_H

#include "chatlogtext.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

// Following the end of chat-log files: per log path, the bytes consumed so far, and from that what
// the next read of the file takes. A file met for the first time is taken from its end on; a
// position of 0 has it read from its first byte; a file shorter than its position was truncated or
// replaced and is read from its first byte; an unfinished last line is held back until its line
// ends, or until the file has stopped growing.
class ChatLogTail
{
public:
    explicit ChatLogTail(QMap<QString, qint64> &positions)
        : positions(positions)
    { }

    struct Read
    {
        QByteArray bytes; // complete lines, line ends included; empty when there are none
        ChatLogText::Encoding encoding = ChatLogText::Encoding::Utf8;
    };

    // Reads what is new in the open file at path, and moves the path's position past it.
    Read read(const QString &path, QIODevice &file);

private:
    QMap<QString, qint64> &positions;
    // Log path to the file's size at the read that held back its unfinished last line; if the
    // file has not grown by the next read, that line is taken as it stands.
    QHash<QString, qint64> heldBackSizes;
};

#endif // CHATLOGTAIL_H
