// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef CHATLOGTAIL_H
#define CHATLOGTAIL_H

#include "logs/chatlogtext.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

// Following the end of chat-log files: per log path, the bytes consumed so far, and from that what
// the next read of the file takes; the positions are kept here and nowhere else. A file met for
// the first time is taken from its end on; a position of 0 has it read from its first byte; a file
// shorter than its position was truncated or replaced and is read from its first byte; an
// unfinished last line is held back until its line ends, or until the file has stopped growing.
// The first read after readFromStart() takes the file's history: the lines it held already.
//
// A read decides at once what it takes, from the bytes at the end of the file, and moves the
// position past it; the bytes themselves are read a piece at a time as the read's lines are
// taken, so that reading a large file keeps no turn of the event loop long and its memory small.
class ChatLogTail
{
public:
    // A chat line is far shorter than this; a read keeps about this much of its file at a time.
    static constexpr qint64 defaultPieceSize = 1024 * 1024;

    explicit ChatLogTail(qint64 pieceSize = defaultPieceSize)
        : pieceSize(pieceSize)
    { }

    // What one read takes of its file: complete lines, line ends included, from start to end; none
    // when there were no new lines. It keeps the file open until all of it is taken.
    class Read
    {
    public:
        bool isEmpty() const { return delivered == buffer.size() && next == end; }
        ChatLogText::Encoding encoding() const { return textEncoding; }
        // Whether the lines are those that the file held when it was first read from its start,
        // rather than lines written since the file was first read.
        bool isHistory() const { return history; }
        // The read's last line, read from the file's end before any line is taken; an empty one
        // when it is longer than a chat line can be.
        QString lastLine() const;
        // Takes the next slice of lines, as sliceLength cuts it within maximum bytes. Should the
        // file have shrunk meanwhile, the slice holds what is left of the read, and the read ends.
        ChatLogText::Lines takeSlice(qint64 maximum);

    private:
        friend class ChatLogTail;
        void readPiece();

        std::shared_ptr<QIODevice> file;
        ChatLogText::Encoding textEncoding = ChatLogText::Encoding::Utf8;
        qint64 pieceSize = defaultPieceSize;
        qint64 next = 0; // the offset in the file of the first byte not read yet
        qint64 end = 0; // the offset in the file after the read's last byte
        QByteArray buffer; // bytes read but not all taken, from delivered on
        qsizetype delivered = 0;
        bool history = false;
    };

    // Reads what is new in the open file at path, and moves the path's position past it.
    Read read(const QString &path, std::shared_ptr<QIODevice> file);
    // The next read of the file at path takes it from its first byte, as its history.
    void readFromStart(const QString &path);
    // The bytes of the file at path consumed or skipped so far; none for a file not met yet.
    std::optional<qint64> position(const QString &path) const;

private:
    QHash<QString, qint64> positions;
    qint64 pieceSize;
    // Log path to the file's size at the read that held back its unfinished last line; if the
    // file has not grown by the next read, that line is taken as it stands.
    QHash<QString, qint64> heldBackSizes;
    // The paths whose next read takes their history.
    QSet<QString> historyReads;
};

#endif // CHATLOGTAIL_H
