// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/chatline.h"
#include "logs/gametime.h"

namespace ChatLine {

// Both parts are views into the caller's text, valid only while that text lives.
std::optional<Parts> split(QStringView line)
{
    if (line.startsWith(u'\uFEFF'))
        line = line.sliced(1);
    if (!line.startsWith(u'['))
        return std::nullopt;
    // The stamp itself is not checked here: "[x] a > b" gives "a" and "b".
    const qsizetype stampEnd = line.indexOf(u"] ");
    if (stampEnd < 0)
        return std::nullopt;
    const QStringView rest = line.sliced(stampEnd + 2);
    const qsizetype senderEnd = rest.indexOf(u" > ");
    if (senderEnd < 0)
        return std::nullopt;
    return Parts{rest.first(senderEnd), rest.sliced(senderEnd + 3)};
}

QDateTime timeOf(QStringView line)
{
    // "[ 2024.03.15 18:45:09 ]"
    if (line.startsWith(u'\uFEFF'))
        line = line.sliced(1);
    // The length test must come first, as the later ones read up to index 22.
    if (line.size() < 23 || !line.startsWith(u"[ ") || line.sliced(21, 2) != u" ]"
        || line[6] != u'.' || line[9] != u'.' || line[12] != u' ' || line[15] != u':'
        || line[18] != u':')
        return QDateTime();
    // Offsets count from the bracket: 2 starts the year, 19 the seconds.
    return GameTime::fromDigits(line, {2, 7, 10, 13, 16, 19});
}

} // namespace ChatLine
