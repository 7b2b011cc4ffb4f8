// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogtail.h"

#include <QIODevice>

ChatLogTail::Read ChatLogTail::read(const QString &path, QIODevice &file)
{
    const qint64 size = file.size();
    const ChatLogText::Mark mark = ChatLogText::markOf(file.peek(3));
    const auto entry = positions.constFind(path);
    if (entry == positions.cend()) {
        positions.insert(path, ChatLogText::resumeOffset(file, size, mark));
        return {};
    }

    qint64 position = *entry;
    if (size < position) {
        // Truncated or replaced: what it holds now is all new.
        position = 0;
        heldBackSizes.remove(path);
    }
    const qint64 start = qMax(position, qint64(mark.size));
    if (size <= start || !mark.complete || !file.seek(start)) {
        positions.insert(path, position);
        return {};
    }
    const bool flush = heldBackSizes.value(path, -1) == size;
    Read read{{}, mark.encoding};
    qint64 consumed = 0;
    // Bytes read but not yet part of a piece: the start of a line that the next bytes finish.
    // While a line goes on, each read is at least as large as what is held, so that gathering a
    // huge line copies it no more than about twice.
    QByteArray unfinished;
    for (qint64 left = size - start; left > 0;) {
        const qsizetype held = unfinished.size();
        const qint64 wanted = qMin(left, qMax(pieceSize, qint64(held)));
        unfinished.resize(held + wanted);
        const qint64 got = file.read(unfinished.data() + held, wanted);
        unfinished.truncate(held + qMax(got, qint64(0)));
        if (got <= 0)
            break;
        left -= got;
        if (left == 0)
            break;
        // Only the new bytes can hold the line end that completes the unfinished line.
        const qint64 lineEnd = ChatLogText::completeLength(QByteArrayView(unfinished).sliced(held),
                                                           mark.encoding, false);
        if (lineEnd == 0)
            continue;
        QByteArray rest = unfinished.sliced(held + lineEnd);
        unfinished.truncate(held + lineEnd);
        consumed += unfinished.size();
        read.pieces.append(std::move(unfinished));
        unfinished = std::move(rest);
    }
    // The last piece may end in a line still being written, which is held back.
    const qint64 complete = ChatLogText::completeLength(unfinished, mark.encoding, flush);
    if (complete > 0) {
        unfinished.truncate(complete);
        consumed += complete;
        read.pieces.append(std::move(unfinished));
    }
    positions.insert(path, start + consumed);
    if (start + consumed < size)
        heldBackSizes.insert(path, size);
    else
        heldBackSizes.remove(path);
    return read;
}

ChatLogText::Lines ChatLogTail::Read::takeSlice(qint64 maximum)
{
    if (pieces.isEmpty())
        return {};
    const QByteArrayView rest = QByteArrayView(pieces.first()).sliced(delivered);
    const qint64 length = ChatLogText::sliceLength(rest, encoding, maximum);
    ChatLogText::Lines slice{ChatLogText::linesOf(rest.first(length), encoding), length};
    delivered += length;
    if (delivered == pieces.first().size()) {
        pieces.removeFirst();
        delivered = 0;
    }
    return slice;
}
