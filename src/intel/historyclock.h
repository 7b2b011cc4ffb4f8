// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef HISTORYCLOCK_H
#define HISTORYCLOCK_H

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>

#include <chrono>
#include <optional>

// When the lines of a file's history came: the lines that a channel's file already held when it
// was first read from its start, whose reports light the map by their age. Each file of a channel
// has its own.
//
// Its rules:
// - A line's age is how much older its time is than the newest line's of that file (both the
//   game's clock), plus how long ago the file was last written (its modification time against
//   now, both the PC's clock), so that neither clock is compared with the other: a file that was
//   last written this morning is that old however recent its lines look to each other.
// - A line without a time, a file whose newest line has none, and a line that was older than the
//   limit when the file was read came at no time that counts.
class HistoryClock
{
public:
    using Clock = std::chrono::steady_clock;

    // Lines older than this are not asked about.
    explicit HistoryClock(std::chrono::milliseconds limit)
        : limit(limit)
    { }

    // The file at path, read from its start at now, held lines up to newestLine and was last
    // written at written (now and written on the PC's clock, an invalid written for not known).
    void historyRead(const QString &path, QStringView newestLine, const QDateTime &written,
                     const QDateTime &nowOnThePc, Clock::time_point now);
    // When the line of the file's history came, by now's clock; none where it does not count.
    std::optional<Clock::time_point> cameAt(const QString &path, QStringView line) const;
    void clear() { ends.clear(); }

private:
    struct End
    {
        QDateTime newest;
        // When the file's newest line came, and when the file was read, by the clock of now.
        Clock::time_point at;
        Clock::time_point readAt;
    };

    std::chrono::milliseconds limit;
    QHash<QString, End> ends;
};

#endif // HISTORYCLOCK_H
