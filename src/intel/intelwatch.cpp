// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/intelwatch.h"
#include "intel/characterlocations.h"
#include "intel/jumpbridges.h"
#include "intel/wordlist.h"
#include "logs/chatline.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

// Ties the distance rule, the Local logs, the jump bridge file and the reports shown on the map
// together, and runs them only while the range is on or the map is shown. run() decides that after
// either setting changes; start() and stop() create and drop the alert and the log follower
// together, so a null alert means that nothing is watched. Locations arrive from poll() through
// signals, or by hand, and meet in setLocation(), which passes them to the alert. Chat lines go to
// textFor() for what to say and to light() for what to show; history lines need historyEndsWith()
// called first for their channel.
IntelWatch::IntelWatch(QObject *parent, const QString &mapPath)
    : QObject(parent)
    , mapPath(mapPath)
{ }

IntelWatch::~IntelWatch() = default;

void IntelWatch::setRange(int jumps)
{
    // With the range off but the map shown, the alert lives on: it says nothing, yet still reads
    // lines for light().
    rangeJumps = qMax(jumps, DistanceAlert::off);
    run();
}

void IntelWatch::setMapShown(bool shown)
{
    mapShown = shown;
    run();
}

void IntelWatch::run()
{
    if (rangeJumps == DistanceAlert::off && !mapShown) {
        stop();
        return;
    }
    if (!alert)
        start();
    // Done after start(), because the drawings are loaded against the map. A failed load that
    // leaves an error text is not tried again, so its message comes once.
    if (mapShown && layout.isEmpty() && layout.error().isEmpty()) {
        layout = RegionLayout::load(RegionLayout::builtInPath, map);
        if (layout.isEmpty())
            emit message(QStringLiteral("Failed to load the map's drawings: ") + layout.error());
    }
    alert->setRange(rangeJumps);
    emit distancesChanged();
}

void IntelWatch::start()
{
    // Loaded while no alert refers to it.
    if (map.isEmpty()) {
        // The map outlives stop(), so this runs again only if the earlier load left it empty.
        map = StarMap::load(mapPath);
        if (map.isEmpty())
            emit message(QStringLiteral("Failed to load the map: ") + map.error());
    }
    // The rule keeps what it needs of the word lists.
    const auto load = [this](const QString &path) {
        WordList list = WordList::load(path);
        if (list.isEmpty())
            emit message(QStringLiteral("Failed to load the word list: ") + list.error());
        return list;
    };
    alert = std::make_unique<DistanceAlert>(map, load(WordList::commonWordsPath),
                                            load(WordList::shipNamesPath));
    // Needs the alert made above, without which it returns at once.
    checkJumpBridges();
    localLogs = new CharacterLocations(this);
    // Connected before the first poll(), so no signal is missed. A character's own chat lines are
    // left out of the reading from here on.
    connect(localLogs, &CharacterLocations::characterFound, this, [this](const QString &name) {
        alert->addOwnCharacter(name);
        if (!known.contains(name))
            known.append(name);
    });
    connect(localLogs, &CharacterLocations::locationChanged, this, &IntelWatch::showLocation);
    connect(localLogs, &CharacterLocations::fileFailed, this, [this](const QString &path) {
        emit message(QStringLiteral("Failed to open file: ") + path);
    });
}

void IntelWatch::stop()
{
    if (!alert)
        return;
    // Goes before the alert, which its signal handlers use.
    delete localLogs;
    localLogs = nullptr;
    alert.reset();
    // Together with the reset of bridgesRead this puts the bridges back to never read, so the next
    // start() reads the file again even if it has not changed.
    map.setJumpBridges({});
    bridgesRead.reset();
    systemReports.clear();
    historyEnds.clear();
    known.clear();
    byHand.clear();
    followedCharacter.clear();
    followed = -1;
    // Taken before the clearing, so that listeners hear of lost locations only if there were some.
    const bool wereLocated = !located.isEmpty();
    located.clear();
    if (wereLocated)
        emit locationsChanged(QString());
    emit distancesChanged();
}

void IntelWatch::poll(const DirectoryListing &listing, const QDateTime &now)
{
    if (localLogs)
        localLogs->poll(listing, now);
}

void IntelWatch::checkJumpBridges()
{
    if (!alert || bridgeFile.isEmpty())
        return;
    const QFileInfo info(bridgeFile);
    const FileStamp stamp{info.exists(), info.size(), info.lastModified()};
    // Nothing to do when the file is as it was last seen, or has not been there since the start. A
    // file that vanishes after a read has a different stamp and goes on to readJumpBridges(),
    // which drops its bridges.
    if (bridgesRead == stamp || (!bridgesRead && !stamp.exists))
        return;
    readJumpBridges(stamp);
}

void IntelWatch::readJumpBridges(const FileStamp &stamp)
{
    // Looked up before the stamp is overwritten: only a file that was there before can be reported
    // gone.
    const bool wasRead = bridgesRead && bridgesRead->exists;
    // Kept even if opening fails below, so the failure is told once and the file is tried again
    // only when its stamp changes.
    bridgesRead = stamp;
    QList<std::pair<int, int>> bridges;
    QFile file(bridgeFile);
    if (!stamp.exists) {
        if (wasRead)
            emit message(QStringLiteral("Jump bridges: none, %1 is gone").arg(bridgeFile));
    } else if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        emit message(QStringLiteral("Failed to open jump bridge file: ") + bridgeFile);
    } else {
        // UTF-8, or UTF-16 with its byte-order mark, as alert.list.
        const JumpBridges parsed = JumpBridges::parse(QTextStream(&file).readAll(), map);
        for (const JumpBridges::SkippedLine &line : parsed.skipped) {
            // The file name and text go in with one arg() call, so a "%1" inside them is not taken
            // for a placeholder.
            emit message(QStringLiteral("Skipped line %1 of %2: %3")
                                 .arg(line.number)
                                 .arg(bridgeFile, line.text));
        }
        for (const JumpBridges::Bridge &bridge : parsed.bridges)
            bridges.append({bridge.from, bridge.to});
        emit message(
                QStringLiteral("Jump bridges: %1 from %2").arg(bridges.size()).arg(bridgeFile));
    }
    // Reached in every case: a file that is gone or does not open leaves the list empty, which
    // removes the earlier bridges.
    map.setJumpBridges(bridges);
    // The characters' tables were computed over the old bridges, so they are rebuilt before anyone
    // is told.
    alert->mapChanged();
    emit distancesChanged();
}

QString IntelWatch::textFor(QStringView channel, QStringView line, Clock::time_point now)
{
    return alert ? alert->textFor(channel, line, now) : QString();
}

void IntelWatch::historyEndsWith(const QString &channel, QStringView newestLine,
                                 Clock::time_point now)
{
    // Pairs the time written in the channel's newest line with the steady clock's now, so that
    // light() can turn the times of older lines into points on that clock.
    if (alert)
        historyEnds.insert(channel, {ChatLine::timeOf(newestLine), now});
}

void IntelWatch::light(const QString &channel, QStringView line, bool history,
                       Clock::time_point now)
{
    if (!alert)
        return;
    const std::optional<DistanceAlert::Reading> reading = alert->read(channel, line);
    if (!reading || reading->kind == DistanceAlert::Kind::Question || reading->systems.isEmpty())
        return;
    const QDateTime time = ChatLine::timeOf(line);
    Clock::time_point at = now;
    // A history line is dated by its age against the channel's newest line: if that says 12:05:00
    // and this one 12:03:00, it counts as 120 seconds before the history was read. Without both
    // times it cannot be placed and is dropped.
    if (history) {
        const auto end = historyEnds.constFind(channel);
        if (end == historyEnds.cend() || !end->newest.isValid() || !time.isValid())
            return;
        const std::chrono::milliseconds age(time.msecsTo(end->newest));
        if (age >= SystemReports::fadeTime)
            return;
        // A line stamped later than the newest one has a negative age; taking it as 0 keeps the
        // report out of the future.
        at = end->readAt - std::max(age, std::chrono::milliseconds(0));
    }
    const SystemReports::Entry entry{at, time.isValid() ? time.toString(u"HH:mm:ss") : QString(),
                                     reading->sender.toString(), reading->message.toString(),
                                     reading->kind == DistanceAlert::Kind::Clear};
    for (const int system : reading->systems)
        systemReports.add(system, entry);
    emit reportsChanged(reading->systems);
}

void IntelWatch::setLocationByHand(const QString &character, const QString &system)
{
    if (alert)
        setLocation(character, system, true);
}

// An empty system from the log is ignored for a character marked in byHand; a named one goes on
// and removes the mark.
void IntelWatch::showLocation(const QString &character, const QString &system)
{
    // What the Local log says ends a location set by hand; that it knows none does not.
    if (system.isEmpty() && byHand.contains(character))
        return;
    setLocation(character, system, false);
}

void IntelWatch::setLocation(const QString &character, const QString &system, bool setByHand)
{
    // Set for an empty system too, so a location cleared by hand is also marked.
    if (setByHand)
        byHand.insert(character);
    else
        byHand.remove(character);
    if (!known.contains(character))
        known.append(character);
    // The alert is not checked here: setLocationByHand() does so, and the log follower that calls
    // showLocation() is deleted before the alert.
    alert->setLocation(character, system);
    if (system.isEmpty()) {
        located.remove(character);
        emit message(QStringLiteral("Location: ") + character + QStringLiteral(" unknown"));
        // Only the loss of the followed character moves the view: it passes to the first other
        // one, by name, whose system is on the map, or to none, with followed at -1.
        if (followedCharacter == character) {
            followedCharacter.clear();
            followed = -1;
            for (const Location &other : locations()) {
                if (map.indexOfName(other.system) >= 0) {
                    followedCharacter = other.character;
                    followed = map.indexOfName(other.system);
                    break;
                }
            }
        }
    } else {
        located.insert(character, system);
        // The character that last entered a system on the map is the one followed; a system the
        // map lacks leaves followed as it was.
        if (map.indexOfName(system) >= 0) {
            followedCharacter = character;
            followed = map.indexOfName(system);
        }
        QString text = QStringLiteral("Location: %1 in %2").arg(character, system);
        if (map.indexOfName(system) < 0)
            text += QStringLiteral(", not on the map");
        if (setByHand)
            text += QStringLiteral(", set by hand");
        emit message(text);
    }
    QStringList shown;
    for (const Location &location : locations())
        shown.append(location.character + QStringLiteral(": ") + location.system);
    // Sent as one text in name order, and an empty one when no location is left.
    emit locationsChanged(shown.join(QStringLiteral(" \u00b7 ")));
    emit distancesChanged();
}

QList<IntelWatch::Location> IntelWatch::locations() const
{
    QList<Location> all;
    for (auto it = located.cbegin(); it != located.cend(); ++it)
        all.append({it.key(), it.value()});
    // Sorted without regard to case, which also settles which character setLocation() falls back
    // to.
    std::sort(all.begin(), all.end(), [](const Location &a, const Location &b) {
        return a.character.compare(b.character, Qt::CaseInsensitive) < 0;
    });
    return all;
}

QStringList IntelWatch::characters() const
{
    // A copy is sorted, so known keeps the order in which the characters were met.
    QStringList names = known;
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QSet<int> IntelWatch::withinRange() const
{
    return alert ? alert->withinRange() : QSet<int>();
}
