// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/chatline.h"

#include <QTimeZone>

namespace ChatLine {

std::optional<Parts> split(QStringView line)
{
    if (line.startsWith(u'\uFEFF'))
        line = line.sliced(1);
    if (!line.startsWith(u'['))
        return std::nullopt;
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
    if (line.size() < 23 || !line.startsWith(u"[ ") || line.sliced(21, 2) != u" ]")
        return QDateTime();
    const auto number = [&](qsizetype from, qsizetype length) {
        int value = 0;
        for (const QChar c : line.sliced(from, length)) {
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c.unicode() - u'0');
        }
        return value;
    };
    const QDate date(number(2, 4), number(7, 2), number(10, 2));
    const QTime time(number(13, 2), number(16, 2), number(19, 2));
    if (line[6] != u'.' || line[9] != u'.' || line[12] != u' ' || line[15] != u':'
        || line[18] != u':' || !date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, QTimeZone::utc());
}

bool isGameSender(QStringView sender)
{
    return sender == u"EVE System" || sender == u"EVE-System";
}

} // namespace ChatLine
