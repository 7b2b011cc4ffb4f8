// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef INTELWATCH_H
#define INTELWATCH_H

#include "intel/characterreach.h"
#include "intel/distancealert.h"
#include "intel/historyclock.h"
#include "intel/jumpbridgefile.h"
#include "intel/locations.h"
#include "intel/regionlayout.h"
#include "intel/starmap.h"
#include "intel/systemreports.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringView>

#include <memory>

class DirectoryListing;
class LocalLogFollower;
class IntelReader;

// Intel as the window runs it: started and stopped with the range and the map, it follows where
// the characters are and the jump bridges, and takes each line of the monitored channels for both
// the map and distance alerts.
//
// Its rules:
// - It runs while a range is chosen or the intel map is shown. Otherwise nothing of it runs: no
//   map, Local log or list of jump bridges is read, nothing is said or lit, and there are no
//   locations; stopped, it forgets the characters, their locations, the jump bridges and the
//   reports.
// - The map is loaded when it starts, until it has loaded once, and then kept; the common words
//   and the ships' names each time it starts; the drawings of the regions the first time the map
//   is shown, and not tried again once they failed. What does not load is told by message():
//   "Failed to load the map: ", "Failed to load the word list: " or "Failed to load the map's
//   drawings: ", and why; a map that did not load reaches no system.
// - While it runs, poll() follows the characters' Local logs (LocalLogFollower) into the
//   locations (Locations) and looks at the file of jump bridges (JumpBridgeFile). Their messages
//   are message()'s; locationsChanged() gives the locations' text at each change (empty when none
//   is known, as when it stops); distancesChanged() tells each change of the locations, the range
//   and the bridges; jumpBridgesChanged() each change of the bridges. A Local log that does not
//   open is told by message() with "Failed to open file: " and its path, once until it opens.
// - take() reads a line once (IntelReader): its reports and clears light the map (SystemReports) at
//   now, or, for a line of a file's history, when it came (HistoryClock), and a line of history
//   that came too long ago is not read at all; and it gives the distance alerts of what it reports
//   (DistanceAlert), never for a line of history. reportsChanged() tells the systems lit.
class IntelWatch : public QObject
{
    Q_OBJECT

public:
    using Clock = SystemReports::Clock;

    // The map is read from mapPath.
    explicit IntelWatch(QObject *parent = nullptr, const QString &mapPath = StarMap::builtInPath);
    ~IntelWatch() override;

    void setRange(int jumps);
    int range() const { return reach.range(); }
    void setMapShown(bool shown);
    // Whether it runs, so that poll() follows the Local logs.
    bool isOn() const { return reader != nullptr; }
    void setJumpBridgeFile(const QString &path);

    // Follows the Local logs of the listing's directory as of now, and the jump bridges; nothing
    // while off.
    void poll(const DirectoryListing &listing, const QDateTime &now);
    // The region the map shows, among whose systems its short forms count.
    void setShownRegion(const QString &region);

    // The file at path, whose history is read from now on, held lines up to newestLine and was
    // last written at written, on the PC's clock as nowOnThePc is.
    void historyRead(const QString &path, QStringView newestLine, const QDateTime &written,
                     const QDateTime &nowOnThePc, Clock::time_point now);
    // Lights the map with the line of the channel's file at path and gives the distance alerts of
    // what it reports.
    QList<Alert> take(const QString &channel, const QString &path, QStringView line, bool history,
                      Clock::time_point now);

    void setLocationByHand(const QString &character, const QString &system);

    const StarMap &starMap() const { return map; }
    const RegionLayout &regionLayout() const { return layout; }
    const SystemReports &reports() const { return systemReports; }
    const Locations &locations() const { return located; }
    // The systems within range of a located character.
    const QSet<int> &withinRange() const { return reach.withinRange(); }

signals:
    void message(const QString &text);
    void locationsChanged(const QString &text);
    void distancesChanged();
    void jumpBridgesChanged();
    void reportsChanged(const QList<int> &systems);

private:
    void start();
    void stop();
    void run();
    void rangeChanged();

    QString mapPath;
    StarMap map;
    RegionLayout layout;
    bool mapShown = false;
    QString shownRegion;
    Locations located{map};
    CharacterReach reach{map, located};
    JumpBridgeFile bridges{map};
    HistoryClock history{SystemReports::fadeTime};
    SystemReports systemReports;
    // While it runs.
    std::unique_ptr<IntelReader> reader;
    std::unique_ptr<DistanceAlert> alert;
    LocalLogFollower *localLogs = nullptr;
};

#endif // INTELWATCH_H
