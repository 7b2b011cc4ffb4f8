// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef JUMPBRIDGEFILE_H
#define JUMPBRIDGEFILE_H

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

class StarMap;

// The file of the alliance's jump bridges (jumpbridges.txt beside alert.list), read into the map's
// bridges when it first turns up and whenever it changes.
//
// Its rules:
// - check() looks at the file (one look at its size and time) and reads it when it has changed
//   since it was last read, or when it appeared: UTF-8, or UTF-16 with its byte-order mark, parsed
//   by JumpBridges. The map's bridges are what was read last.
// - What it reads is told by message(): "Jump bridges: <count> from <path>", each line skipped with
//   "Skipped line <number> of <path>: <text>"; a file that does not open, "Failed to open jump
//   bridge file: <path>", once until it changes; a file that is gone after it was read, "Jump
//   bridges: none, <path> is gone". A file that is missing from the start is no error, and told
//   by nothing. changed() tells every change of the map's bridges.
// - forget() takes the bridges off the map and forgets the file, as if it had never been read.
class JumpBridgeFile : public QObject
{
    Q_OBJECT

public:
    // The map must outlive it.
    explicit JumpBridgeFile(StarMap &map, QObject *parent = nullptr);

    // The file, which is read at the next check().
    void setPath(const QString &path);
    void check();
    void forget();

signals:
    void message(const QString &text);
    void changed();

private:
    // What tells a change of a file, as far as reading it again goes.
    struct Stamp
    {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;

        bool operator==(const Stamp &other) const
        {
            return exists == other.exists && size == other.size && modified == other.modified;
        }
    };

    void read(const Stamp &stamp);

    StarMap &map;
    QString file;
    // The file as it was last read, if it was read since it was last forgotten.
    std::optional<Stamp> lastRead;
};

#endif // JUMPBRIDGEFILE_H
