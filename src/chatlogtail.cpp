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
    QByteArray bytes = file.read(size - start);
    const qint64 complete = ChatLogText::completeLength(bytes, mark.encoding, flush);
    positions.insert(path, start + complete);
    if (start + complete < size)
        heldBackSizes.insert(path, size);
    else
        heldBackSizes.remove(path);
    bytes.truncate(complete);
    return {bytes, mark.encoding};
}
