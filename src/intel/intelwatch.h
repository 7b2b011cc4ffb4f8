// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef INTELWATCH_H
#define INTELWATCH_H

#include "intel/distancealert.h"
#include "intel/starmap.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class CharacterLocations;
class DirectoryListing;

// Distance alerts as the window runs them: the map, where the player's characters are and the rule
// of what is said, started and stopped with the range, and the texts that tell of them.
//
// Its rules:
// - Off, nothing of it runs: no map, Local log or list of jump bridges is read, nothing is said,
//   and there are no locations to show. Turned off, it forgets the characters, their locations
//   and the jump bridges.
// - The map is loaded the first time a range is chosen, and kept; the common words and the ships'
//   names each time one is chosen after Off. A map that does not load is told by message() with
//   "Failed to load the map: " and why, and then reaches no system; a word list that does not
//   load, with "Failed to load the word list: " and why.
// - While a range is chosen, poll() follows the characters' Local logs. Every change of a location
//   is told by message(): "Location: <character> in <system>", the same with ", not on the map"
//   for a system that the map does not know, or "Location: <character> unknown"; and by
//   locationsChanged() with the text of every known location, by character: "Ivo Renn: Amarr ·
//   Kara Voss: Jita" (empty when none is known, as when it is turned off). A Local log that does
//   not open is told by message() with "Failed to open file: " and its path, once until it opens.
// - The jump bridges are read from the file set (JumpBridges) when a range is chosen, and again
//   when checkJumpBridges() finds the file changed: "Jump bridges: <count> from <path>", each
//   line skipped with "Skipped line <number> of <path>: <text>"; a file that does not open,
//   "Failed to open jump bridge file: <path>", once until it changes; a file that is gone after
//   it was read, "Jump bridges: none, <path> is gone". A missing file is no error.
class IntelWatch : public QObject
{
    Q_OBJECT

public:
    // The map is read from mapPath.
    explicit IntelWatch(QObject *parent = nullptr, const QString &mapPath = StarMap::builtInPath);
    ~IntelWatch() override;

    void setRange(int jumps);
    // Whether a range is chosen, so that poll() follows the Local logs.
    bool isOn() const { return alert != nullptr; }

    // Follows the Local logs of the listing's directory as of now; nothing while off.
    void poll(const DirectoryListing &listing, const QDateTime &now);

    void setJumpBridgeFile(const QString &path) { bridgeFile = path; }
    // Reads the jump bridges again if their file has changed since it was last read.
    void checkJumpBridges();

    // What to say for a line of the channel, or an empty text; a text given counts as said at now.
    QString textFor(QStringView channel, QStringView line, DistanceAlert::Clock::time_point now);

signals:
    void message(const QString &text);
    void locationsChanged(const QString &text);

private:
    // What tells a change of a file, as far as reading it again goes.
    struct FileStamp
    {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;

        bool operator==(const FileStamp &other) const
        {
            return exists == other.exists && size == other.size && modified == other.modified;
        }
    };

    void showLocation(const QString &character, const QString &system);
    void readJumpBridges(const FileStamp &stamp);

    QString mapPath;
    StarMap map;
    std::unique_ptr<DistanceAlert> alert;
    CharacterLocations *locations = nullptr;
    QString bridgeFile;
    // The file as it was last read, if it was read since the range was chosen.
    std::optional<FileStamp> bridgesRead;
};

#endif // INTELWATCH_H
