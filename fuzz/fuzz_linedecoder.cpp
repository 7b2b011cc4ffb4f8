// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

// Bytes split at random points into successive reads must give the same lines, and leave the
// same bytes unread, as one read of all of them; and so must a read cut into slices of at most
// some bytes, as a large read is logged. The first byte picks the encoding, the next four the cuts,
// and the first of them the slices' length.
#include "logs/chatlogtext.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    const ChatLogText::Encoding encoding = data[0] % 3 == 0 ? ChatLogText::Encoding::Utf8
            : data[0] % 3 == 1                              ? ChatLogText::Encoding::Utf16LE
                                                            : ChatLogText::Encoding::Utf16BE;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 5), qsizetype(size - 5));
    qsizetype cuts[5];
    for (int i = 0; i < 4; ++i)
        cuts[i] = bytes.isEmpty() ? 0 : data[1 + i] * bytes.size() / 255;
    cuts[4] = bytes.size();
    std::sort(cuts, cuts + 5);

    const ChatLogText::Lines whole = ChatLogText::takeLines(bytes, encoding, false);
    QStringList lines;
    qint64 position = 0;
    for (const qsizetype cut : cuts) {
        if (cut < position)
            continue;
        const ChatLogText::Lines read
                = ChatLogText::takeLines(bytes.sliced(position, cut - position), encoding, false);
        lines += read.lines;
        position += read.consumed;
    }
    if (lines != whole.lines || position != whole.consumed)
        std::abort();

    // Taking the rest as a last line consumes everything but an unfinished character.
    const ChatLogText::Lines flushed = ChatLogText::takeLines(bytes, encoding, true);
    if (flushed.consumed < whole.consumed || bytes.size() - flushed.consumed > 3
        || ChatLogText::completeLength(bytes, encoding, true) != flushed.consumed)
        std::abort();

    QStringList sliced;
    const qint64 maximum = 1 + data[1];
    for (QByteArrayView rest = bytes.first(flushed.consumed); !rest.isEmpty();) {
        const qint64 length = ChatLogText::sliceLength(rest, encoding, maximum);
        if (length <= 0)
            std::abort();
        sliced += ChatLogText::linesOf(rest.first(length), encoding);
        rest = rest.sliced(length);
    }
    if (sliced != flushed.lines)
        std::abort();
    return 0;
}
