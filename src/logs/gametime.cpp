// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/gametime.h"

#include <QTimeZone>

namespace GameTime {

QDateTime fromDigits(QStringView text, const std::array<qsizetype, 6> &at)
{
    bool digits = true;
    // A field that reaches outside the text clears digits, which no later field sets again.
    const auto number = [&](int field) {
        const qsizetype length = field == 0 ? 4 : 2;
        if (at[field] < 0 || at[field] + length > text.size()) {
            digits = false;
            return 0;
        }
        int value = 0;
        for (const QChar c : text.sliced(at[field], length)) {
            digits = digits && c >= u'0' && c <= u'9';
            value = value * 10 + (c.unicode() - u'0');
        }
        return value;
    };
    const QDate date(number(0), number(1), number(2));
    const QTime time(number(3), number(4), number(5));
    // The digit check must stand beside the others: "1:" as a day adds up to 1 * 10 + 10 = 20,
    // which is a valid day.
    if (!digits || !date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, QTimeZone::utc());
}

QDateTime lastDowntime(const QDateTime &now)
{
    const QDateTime utc = now.toUTC();
    const QDateTime today(utc.date(), QTime(11, 0), QTimeZone::utc());
    // At 10:59 UTC this gives yesterday's 11:00; at exactly 11:00:00 it already gives today's.
    return utc < today ? today.addDays(-1) : today;
}

} // namespace GameTime
