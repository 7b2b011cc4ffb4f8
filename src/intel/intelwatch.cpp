// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/intelwatch.h"
#include "intel/characterlocations.h"
#include "intel/jumpbridges.h"
#include "intel/wordlist.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

IntelWatch::IntelWatch(QObject *parent, const QString &mapPath)
    : QObject(parent)
    , mapPath(mapPath)
{ }

IntelWatch::~IntelWatch() = default;

void IntelWatch::setRange(int jumps)
{
    if (jumps == DistanceAlert::off) {
        const bool located = locations && !locations->locations().isEmpty();
        delete locations;
        locations = nullptr;
        alert.reset();
        map.setJumpBridges({});
        bridgesRead.reset();
        if (located)
            emit locationsChanged(QString());
        return;
    }
    if (!alert) {
        // Loaded while no alert refers to it.
        if (map.isEmpty()) {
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
        checkJumpBridges();
    }
    alert->setRange(jumps);
    if (locations)
        return;
    locations = new CharacterLocations(this);
    connect(locations, &CharacterLocations::characterFound, this,
            [this](const QString &name) { alert->addOwnCharacter(name); });
    connect(locations, &CharacterLocations::locationChanged, this, &IntelWatch::showLocation);
    connect(locations, &CharacterLocations::fileFailed, this, [this](const QString &path) {
        emit message(QStringLiteral("Failed to open file: ") + path);
    });
}

void IntelWatch::poll(const DirectoryListing &listing, const QDateTime &now)
{
    if (locations)
        locations->poll(listing, now);
}

void IntelWatch::checkJumpBridges()
{
    if (!alert || bridgeFile.isEmpty())
        return;
    const QFileInfo info(bridgeFile);
    const FileStamp stamp{info.exists(), info.size(), info.lastModified()};
    if (bridgesRead == stamp || (!bridgesRead && !stamp.exists))
        return;
    readJumpBridges(stamp);
}

void IntelWatch::readJumpBridges(const FileStamp &stamp)
{
    const bool wasRead = bridgesRead && bridgesRead->exists;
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
            emit message(QStringLiteral("Skipped line %1 of %2: %3")
                                 .arg(line.number)
                                 .arg(bridgeFile, line.text));
        }
        for (const JumpBridges::Bridge &bridge : parsed.bridges)
            bridges.append({bridge.from, bridge.to});
        emit message(
                QStringLiteral("Jump bridges: %1 from %2").arg(bridges.size()).arg(bridgeFile));
    }
    map.setJumpBridges(bridges);
    alert->mapChanged();
}

QString IntelWatch::textFor(QStringView channel, QStringView line,
                            DistanceAlert::Clock::time_point now)
{
    return alert ? alert->textFor(channel, line, now) : QString();
}

void IntelWatch::showLocation(const QString &character, const QString &system)
{
    alert->setLocation(character, system);
    if (system.isEmpty())
        emit message(QStringLiteral("Location: ") + character + QStringLiteral(" unknown"));
    else if (map.indexOfName(system) < 0)
        emit message(QStringLiteral("Location: %1 in %2, not on the map").arg(character, system));
    else
        emit message(QStringLiteral("Location: %1 in %2").arg(character, system));
    QStringList shown;
    for (const CharacterLocations::Location &location : locations->locations())
        shown.append(location.character + QStringLiteral(": ") + location.system);
    emit locationsChanged(shown.join(QStringLiteral(" \u00b7 ")));
}
