// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/chatlogtail.h"

#include <QIODevice>

void ChatLogTail::readFromStart(const QString &path)
{
    positions.insert(path, 0);
    historyReads.insert(path);
}

std::optional<qint64> ChatLogTail::position(const QString &path) const
{
    const auto found = positions.constFind(path);
    return found == positions.cend() ? std::nullopt : std::optional<qint64>(*found);
}

ChatLogTail::Read ChatLogTail::read(const QString &path, std::shared_ptr<QIODevice> file)
{
    const bool history = historyReads.remove(path);
    const qint64 size = file->size();
    const ChatLogText::Mark mark = ChatLogText::markOf(file->peek(3));
    const auto entry = positions.constFind(path);
    if (entry == positions.cend()) {
        positions.insert(path, ChatLogText::resumeOffset(*file, size, mark));
        return {};
    }

    qint64 position = *entry;
    if (size < position) {
        // Truncated or replaced: what it holds now is all new.
        position = 0;
        heldBackSizes.remove(path);
    }
    const qint64 start = qMax(position, qint64(mark.size));
    if (size <= start || !mark.complete) {
        positions.insert(path, position);
        return {};
    }
    const bool flush = heldBackSizes.value(path, -1) == size;
    const qint64 end = ChatLogText::completeEnd(*file, start, size, mark.encoding, flush);
    positions.insert(path, end);
    if (end < size)
        heldBackSizes.insert(path, size);
    else
        heldBackSizes.remove(path);
    if (end == start)
        return {};
    Read read;
    read.file = std::move(file);
    read.textEncoding = mark.encoding;
    read.pieceSize = pieceSize;
    read.next = start;
    read.end = end;
    read.history = history;
    return read;
}

QString ChatLogTail::Read::lastLine() const
{
    // Far longer than any chat line, which the client cuts at a few thousand characters.
    static constexpr qint64 lookBack = 64 * 1024;
    const int unit = ChatLogText::unitSize(textEncoding);
    qint64 from = qMax(next, end - lookBack);
    from += (from - next) % unit;
    if (from >= end || !file->seek(from))
        return QString();
    const QByteArray bytes = file->read(end - from);
    // The last line begins after the line feed before the one that may end it.
    const bool ended = ChatLogText::afterLastLineFeed(bytes, textEncoding) == bytes.size();
    const qint64 start = ChatLogText::afterLastLineFeed(
            QByteArrayView(bytes).first(bytes.size() - (ended ? unit : 0)), textEncoding);
    if (start == 0 && from > next)
        return QString();
    const QStringList last
            = ChatLogText::linesOf(QByteArrayView(bytes).sliced(start), textEncoding);
    return last.isEmpty() ? QString() : last.first();
}

ChatLogText::Lines ChatLogTail::Read::takeSlice(qint64 maximum)
{
    for (;;) {
        const QByteArrayView rest = QByteArrayView(buffer).sliced(delivered);
        // Until the read's last byte is in, only complete lines may be taken.
        const qint64 complete = next == end
                ? rest.size()
                : ChatLogText::completeLength(rest, textEncoding, false);
        if (complete >= maximum || next == end) {
            const qint64 length
                    = ChatLogText::sliceLength(rest.first(complete), textEncoding, maximum);
            ChatLogText::Lines slice{ChatLogText::linesOf(rest.first(length), textEncoding),
                                     length};
            delivered += length;
            if (isEmpty()) {
                buffer.clear();
                delivered = 0;
                file.reset();
            }
            return slice;
        }
        readPiece();
    }
}

void ChatLogTail::Read::readPiece()
{
    buffer.remove(0, delivered);
    delivered = 0;
    // While a line goes on, each piece is at least as large as what is held, so that gathering a
    // huge line copies it no more than about twice.
    const qint64 wanted = qMin(end - next, qMax(pieceSize, qint64(buffer.size())));
    const qsizetype held = buffer.size();
    buffer.resize(held + wanted);
    const qint64 got
            = file->seek(next) ? qMax(file->read(buffer.data() + held, wanted), qint64(0)) : 0;
    buffer.truncate(held + got);
    next += got;
    // The file shrank under the read: what it still gave is all.
    if (got < wanted)
        end = next;
}
