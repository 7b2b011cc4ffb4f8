// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef INTELWATCH_H
#define INTELWATCH_H

#include "intel/distancealert.h"
#include "intel/regionlayout.h"
#include "intel/starmap.h"
#include "intel/systemreports.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

class CharacterLocations;
class DirectoryListing;

// Intel as the window runs it: the map, where the player's characters are, distance alerts, and the
// reports that light the intel map; started and stopped with the range and the map, and the texts
// that tell of them.
//
// Its rules:
// - It runs while a range is chosen or the intel map is shown. Otherwise nothing of it runs: no
//   map, Local log or list of jump bridges is read, nothing is said or lit, and there are no
//   locations to show; stopped, it forgets the characters, their locations, the jump bridges and
//   the reports.
// - The map is loaded the first time it runs, and kept; the common words and the ships' names each
//   time it starts; the drawings of the regions the first time the map is shown. What does not load
//   is told by message(): "Failed to load the map: ", "Failed to load the word list: " or "Failed
//   to load the map's drawings: ", and why; a map that did not load reaches no system.
// - While it runs, poll() follows the characters' Local logs. Every change of a location is told by
//   message(): "Location: <character> in <system>", the same with ", not on the map" for a system
//   that the map does not know, or "Location: <character> unknown"; by locationsChanged() with the
//   text of every known location, by character: "Ivo Renn: Amarr · Kara Voss: Jita" (empty when
//   none is known, as when it stops); and by distancesChanged(), which also tells each change of
//   the range and of the jump bridges. A Local log that does not open is told by message() with
//   "Failed to open file: " and its path, once until it opens.
// - A location set by hand is told with ", set by hand", and stands until the character's Local
//   log names a system; that the log knows none does not end it.
// - The jump bridges are read from the file set (JumpBridges) when it starts, and again when
//   checkJumpBridges() finds the file changed: "Jump bridges: <count> from <path>", each line
//   skipped with "Skipped line <number> of <path>: <text>"; a file that does not open, "Failed to
//   open jump bridge file: <path>", once until it changes; a file that is gone after it was read,
//   "Jump bridges: none, <path> is gone". A missing file is no error.
// - light() lights in reports() the systems of a report or a clear (DistanceAlert::read), whatever
//   the range, at now; a line of a file's history at now less its age: how much older its time is
//   than the newest line's of that file (historyEndsWith()), so that the PC's clock plays no part.
//   A line of history older than SystemReports::fadeTime, or without a time, lights nothing, nor
//   does a question. reportsChanged() tells the systems lit.
class IntelWatch : public QObject
{
    Q_OBJECT

public:
    using Clock = DistanceAlert::Clock;

    struct Location
    {
        QString character;
        QString system;
    };

    // The map is read from mapPath.
    explicit IntelWatch(QObject *parent = nullptr, const QString &mapPath = StarMap::builtInPath);
    ~IntelWatch() override;

    void setRange(int jumps);
    int range() const { return rangeJumps; }
    void setMapShown(bool shown);
    // Whether it runs, so that poll() follows the Local logs.
    bool isOn() const { return alert != nullptr; }

    // Follows the Local logs of the listing's directory as of now; nothing while off.
    void poll(const DirectoryListing &listing, const QDateTime &now);

    void setJumpBridgeFile(const QString &path) { bridgeFile = path; }
    // Reads the jump bridges again if their file has changed since it was last read.
    void checkJumpBridges();

    // What to say for a line of the channel, or an empty text; a text given counts as said at now.
    QString textFor(QStringView channel, QStringView line, Clock::time_point now);
    // The newest line of the channel's file, whose history is read from now on.
    void historyEndsWith(const QString &channel, QStringView newestLine, Clock::time_point now);
    void light(const QString &channel, QStringView line, bool history, Clock::time_point now);

    void setLocationByHand(const QString &character, const QString &system);

    const StarMap &starMap() const { return map; }
    const RegionLayout &regionLayout() const { return layout; }
    const SystemReports &reports() const { return systemReports; }
    // The known locations, by character.
    QList<Location> locations() const;
    // Every character known, from the Local logs or by hand, by name.
    QStringList characters() const;
    // The system of the character whose location on the map changed last: a system off the map
    // (a wormhole) leaves it as it was; a location no longer known moves it to another located
    // character's, if there is one, or to -1.
    int followedSystem() const { return followed; }
    // The systems within range of a located character.
    QSet<int> withinRange() const;

signals:
    void message(const QString &text);
    void locationsChanged(const QString &text);
    void distancesChanged();
    void reportsChanged(const QList<int> &systems);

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
    struct HistoryEnd
    {
        QDateTime newest;
        Clock::time_point readAt;
    };

    void start();
    void stop();
    void run();
    void showLocation(const QString &character, const QString &system);
    void setLocation(const QString &character, const QString &system, bool byHand);
    void readJumpBridges(const FileStamp &stamp);

    QString mapPath;
    StarMap map;
    RegionLayout layout;
    std::unique_ptr<DistanceAlert> alert;
    CharacterLocations *localLogs = nullptr;
    SystemReports systemReports;
    int rangeJumps = DistanceAlert::off;
    bool mapShown = false;
    // Character to system, and the characters placed by hand.
    QHash<QString, QString> located;
    QSet<QString> byHand;
    QStringList known;
    QString followedCharacter;
    int followed = -1;
    QHash<QString, HistoryEnd> historyEnds;
    QString bridgeFile;
    // The file as it was last read, if it was read since it started.
    std::optional<FileStamp> bridgesRead;
};

#endif // INTELWATCH_H
