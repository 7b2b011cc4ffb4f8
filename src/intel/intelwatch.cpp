// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/intelwatch.h"
#include "intel/intelreader.h"
#include "intel/locallogfollower.h"
#include "intel/wordlist.h"
#include "logs/chatline.h"

// Connects the parts of the intel feature and runs them while a range is set or the map is shown.
// setRange() and setMapShown() both go through run(), which starts or stops the whole; whether a
// reader exists is the state that several methods test. Polled Local logs feed the locations,
// these the reach, and the reach tells the reader which systems are near. take() then turns a chat
// line into reports by system, a signal naming those systems and, for a live line, alerts.
IntelWatch::IntelWatch(QObject *parent, const QString &mapPath)
    : QObject(parent)
    , mapPath(mapPath)
{
    connect(&located, &Locations::message, this, &IntelWatch::message);
    connect(&located, &Locations::locationChanged, this, [this](const QString &character) {
        // The reach is updated before rangeChanged(), which hands its systems to the reader; the
        // other way round the reader would keep the old ones.
        reach.locationChanged(character);
        rangeChanged();
        emit locationsChanged(located.text());
    });
    connect(&bridges, &JumpBridgeFile::message, this, &IntelWatch::message);
    connect(&bridges, &JumpBridgeFile::changed, this, [this] {
        reach.mapChanged();
        rangeChanged();
        emit jumpBridgesChanged();
    });
}

IntelWatch::~IntelWatch() = default;

void IntelWatch::setRange(int jumps)
{
    reach.setRange(jumps);
    run();
}

void IntelWatch::setMapShown(bool shown)
{
    mapShown = shown;
    run();
}

void IntelWatch::setJumpBridgeFile(const QString &path)
{
    bridges.setPath(path);
    if (isOn())
        bridges.check();
}

void IntelWatch::run()
{
    if (reach.range() == CharacterReach::off && !mapShown) {
        stop();
        return;
    }
    if (!reader)
        start();
    // Tried only while the layout is empty and holds no error, so that neither loaded drawings nor
    // a recorded failure are read again at each run().
    if (mapShown && layout.isEmpty() && layout.error().isEmpty()) {
        layout = RegionLayout::load(RegionLayout::builtInPath, map);
        if (layout.isEmpty())
            emit message(QStringLiteral("Failed to load the map's drawings: ") + layout.error());
        // When start() applied the region there were no drawings to take systems from, so it is
        // applied again now.
        setShownRegion(shownRegion);
    }
    // A reader just made by start() has not been told the systems within range until this call.
    rangeChanged();
}

// The systems within range have changed, or may have.
void IntelWatch::rangeChanged()
{
    if (reader)
        reader->setWithinRange(reach.withinRange().values());
    emit distancesChanged();
}

void IntelWatch::start()
{
    // Loaded while nothing refers to its systems.
    if (map.isEmpty()) {
        map = StarMap::load(mapPath);
        if (map.isEmpty())
            emit message(QStringLiteral("Failed to load the map: ") + map.error());
    }
    // The reader keeps what it needs of the word lists.
    const auto load = [this](const QString &path) {
        WordList list = WordList::load(path);
        if (list.isEmpty())
            emit message(QStringLiteral("Failed to load the word list: ") + list.error());
        return list;
    };
    reader = std::make_unique<IntelReader>(map, load(WordList::commonWordsPath),
                                           load(WordList::shipNamesPath));
    alert = std::make_unique<DistanceAlert>(map, located, reach);
    setShownRegion(shownRegion);
    bridges.check();
    // Made after the reader, which the characterFound handler uses without a check.
    localLogs = new LocalLogFollower(this);
    connect(localLogs, &LocalLogFollower::characterFound, this, [this](const QString &name) {
        reader->addOwnCharacter(name);
        located.logNames(name);
    });
    connect(localLogs, &LocalLogFollower::locationRead, &located, &Locations::logSays);
    connect(localLogs, &LocalLogFollower::fileFailed, this, [this](const QString &path) {
        emit message(QStringLiteral("Failed to open file: ") + path);
    });
}

void IntelWatch::stop()
{
    if (!reader)
        return;
    // Deleted before the reader, so that no characterFound can reach a handler whose reader is
    // gone.
    delete localLogs;
    localLogs = nullptr;
    alert.reset();
    reader.reset();
    bridges.forget();
    systemReports.clear();
    history.clear();
    // Asked before the clear, after which nothing would tell whether listeners still show a
    // location.
    const bool wereLocated = !located.all().isEmpty();
    located.clear();
    reach.clear();
    if (wereLocated)
        emit locationsChanged(QString());
    emit distancesChanged();
}

void IntelWatch::poll(const DirectoryListing &listing, const QDateTime &now)
{
    if (!localLogs)
        return;
    localLogs->poll(listing, now);
    bridges.check();
}

void IntelWatch::setShownRegion(const QString &region)
{
    // Kept even without a reader, so that start() can apply it later.
    shownRegion = region;
    if (!reader)
        return;
    QList<int> shown;
    if (const RegionLayout::Drawing *drawing = layout.drawing(region)) {
        for (const RegionLayout::Box &box : drawing->boxes)
            shown.append(box.system);
    }
    reader->setShown(shown);
}

void IntelWatch::historyRead(const QString &path, QStringView newestLine, const QDateTime &written,
                             const QDateTime &nowOnThePc, Clock::time_point now)
{
    if (reader)
        history.historyRead(path, newestLine, written, nowOnThePc, now);
}

QList<Alert> IntelWatch::take(const QString &channel, const QString &path, QStringView line,
                              bool inHistory, Clock::time_point now)
{
    if (!reader)
        return {};
    // A history's old lines are told by their time alone, before anything else is read of them.
    Clock::time_point at = now;
    if (inHistory) {
        // Needs historyRead() for this path first, as a file it does not know gives no time. With
        // a newest line of 12:00:00 in a file written 60 seconds before it was read, a line of
        // 11:58:00 came 180 seconds before the reading, if the limit is longer than that.
        const std::optional<Clock::time_point> came = history.cameAt(path, line);
        if (!came)
            return {};
        at = *came;
    }
    const std::optional<IntelReader::Reading> reading = reader->read(channel, line);
    if (!reading)
        return {};
    const QDateTime time = ChatLine::timeOf(line);
    const SystemReports::Entry entry{at, time.isValid() ? time.toString(u"HH:mm:ss") : QString(),
                                     reading->sender.toString(), reading->message.toString(),
                                     false};
    QList<int> lit;
    for (const IntelReader::System &named : reading->systems) {
        // A question neither adds a report nor clears one, and does not count as a change.
        if (named.kind == IntelReader::Kind::Question)
            continue;
        SystemReports::Entry kept = entry;
        kept.clear = named.kind == IntelReader::Kind::Clear;
        systemReports.add(named.system, kept);
        lit.append(named.system);
    }
    if (!lit.isEmpty())
        emit reportsChanged(lit);
    // A report that the file held before it was read is old news.
    if (inHistory)
        return {};
    // A line by one of the player's own characters has been added to the reports above, but gets
    // no alert here.
    return alert->alertsFor(*reading);
}

void IntelWatch::setLocationByHand(const QString &character, const QString &system)
{
    if (isOn())
        located.setByHand(character, system);
}
