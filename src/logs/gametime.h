// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef GAMETIME_H
#define GAMETIME_H

#include <QDateTime>
#include <QStringView>

#include <array>

// The game's times, which its files give in UTC: "YYYYMMDD_HHMMSS" in a log's name,
// "YYYY.MM.DD HH:MM:SS" in a chat line's stamp; and its daily downtime, at 11:00 UTC, which
// disconnects every client, so that a log started before the last one is of an ended session.
namespace GameTime {

// The time whose year, month, day, hour, minute and second stand in text at these offsets, four
// digits for the year and two for each of the others; invalid where those are not ASCII digits
// naming a real date and time (QDateTime would take an invalid time as midnight).
QDateTime fromDigits(QStringView text, const std::array<qsizetype, 6> &at);

// The newest daily downtime at or before now.
QDateTime lastDowntime(const QDateTime &now);

} // namespace GameTime

#endif // GAMETIME_H
