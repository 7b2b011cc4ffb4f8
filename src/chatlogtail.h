// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef CHATLOGTAIL_H
#define CHATLOGTAIL_H

#include "chatlogtext.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

// Following the end of chat-log files: per log path, the bytes consumed so far, and from that what
// the next read of the file takes; the positions are written here and nowhere else. A file met for
// the first time is taken from its end on; a position of 0 has it read from its first byte; a file
// shorter than its position was truncated or replaced and is read from its first byte; an
// unfinished last line is held back until its line ends, or until the file has stopped growing.
class ChatLogTail
{
public:
    // A large read comes in pieces of about this size, each let go as soon as its lines are
    // delivered, without copying what is left. Allocators map blocks this large on their own, so
    // a piece's memory goes back to the system with it.
    static constexpr qint64 defaultPieceSize = 32 * 1024 * 1024;

    explicit ChatLogTail(QMap<QString, qint64> &positions, qint64 pieceSize = defaultPieceSize)
        : positions(positions)
        , pieceSize(pieceSize)
    { }

    // What one read took: complete lines, line ends included, in pieces that each end at a line
    // end; none when there were no new lines.
    struct Read
    {
        QList<QByteArray> pieces;
        ChatLogText::Encoding encoding = ChatLogText::Encoding::Utf8;
        qsizetype delivered = 0; // bytes of the first piece already taken

        bool isEmpty() const { return pieces.isEmpty(); }
        // Takes the next slice of lines, as sliceLength cuts it, and lets go of a piece once all
        // of it is taken.
        ChatLogText::Lines takeSlice(qint64 maximum);
    };

    // Reads what is new in the open file at path, and moves the path's position past it.
    Read read(const QString &path, QIODevice &file);
    // The next read of the file at path takes it from its first byte.
    void readFromStart(const QString &path) { positions.insert(path, 0); }

private:
    QMap<QString, qint64> &positions;
    qint64 pieceSize;
    // Log path to the file's size at the read that held back its unfinished last line; if the
    // file has not grown by the next read, that line is taken as it stands.
    QHash<QString, qint64> heldBackSizes;
};

#endif // CHATLOGTAIL_H
