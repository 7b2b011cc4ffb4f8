// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/historyclock.h"
#include "logs/chatline.h"

void HistoryClock::historyRead(const QString &path, QStringView newestLine,
                               const QDateTime &written, const QDateTime &nowOnThePc,
                               Clock::time_point now)
{
    // A file written "after now" is one the PC's clock was set back under: no older than now.
    const std::chrono::milliseconds sinceWritten(
            written.isValid() ? qMax(written.msecsTo(nowOnThePc), qint64(0)) : 0);
    ends.insert(path, {ChatLine::timeOf(newestLine), now - sinceWritten, now});
}

std::optional<HistoryClock::Clock::time_point> HistoryClock::cameAt(const QString &path,
                                                                    QStringView line) const
{
    const auto end = ends.constFind(path);
    if (end == ends.cend() || !end->newest.isValid())
        return std::nullopt;
    const QDateTime time = ChatLine::timeOf(line);
    if (!time.isValid())
        return std::nullopt;
    const Clock::time_point at
            = end->at - std::chrono::milliseconds(qMax(time.msecsTo(end->newest), qint64(0)));
    if (end->readAt - at >= limit)
        return std::nullopt;
    return at;
}
