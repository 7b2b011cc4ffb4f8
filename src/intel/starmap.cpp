// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/starmap.h"

#include <QFile>

#include <vector>

// Loads the map's table into flat lists and searches them breadth first for the systems within
// some jumps. Loading takes two passes, since a row may name neighbours that come later: the first
// gives each system its index, the second turns neighbour ids into indexes. Gates are fixed once
// loaded, while jump bridges are a second set of links that setJumpBridges() replaces and within()
// follows beside the gates. Indexes are not checked against the range, so callers must pass 0 to
// size() - 1.
const QString StarMap::builtInPath = QStringLiteral(":/map/map.tsv");

static QList<QByteArrayView> split(QByteArrayView text, char separator)
{
    // The parts are views into text and last no longer than its bytes. Empty parts are kept, so a
    // row that ends in a tab still has its fifth field, an empty list of neighbours.
    QList<QByteArrayView> parts;
    for (qsizetype from = 0;;) {
        const qsizetype end = text.indexOf(separator, from);
        parts.append(text.sliced(from, (end < 0 ? text.size() : end) - from));
        if (end < 0)
            return parts;
        from = end + 1;
    }
}

StarMap StarMap::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        StarMap map;
        map.loadError = path + QStringLiteral(": ") + file.errorString();
        return map;
    }
    // The other overload knows just a device, so the path is put before its error here.
    StarMap map = load(file);
    if (!map.loadError.isEmpty())
        map.loadError.prepend(path + QStringLiteral(": "));
    return map;
}

StarMap StarMap::load(QIODevice &table)
{
    // The views in neighbourIds and the keys of regions point into these bytes, which must
    // therefore stay unchanged until the neighbours are resolved.
    const QByteArray bytes = table.readAll();
    StarMap map;
    const auto fail = [](const QString &why) {
        StarMap failed;
        failed.loadError = why;
        return failed;
    };
    const auto failAt = [&](qsizetype line, const char *what) {
        return fail(QStringLiteral("line %1: %2").arg(line).arg(QLatin1String(what)));
    };

    // Neighbours are given by id and may come later in the table; they are resolved at the end.
    std::vector<QByteArrayView> neighbourIds;
    QHash<QByteArrayView, QString> regions;
    qsizetype lineNumber = 0;
    for (QByteArrayView line : split(bytes, '\n')) {
        ++lineNumber;
        if (line.endsWith('\r'))
            line.chop(1);
        if (lineNumber == 1) {
            if (!line.startsWith("# "))
                return failAt(lineNumber, "no header naming the map's source");
            map.header = QString::fromUtf8(line.sliced(2));
            continue;
        }
        if (line.isEmpty())
            continue;
        const QList<QByteArrayView> fields = split(line, '\t');
        if (fields.size() != 5)
            return failAt(lineNumber, "not five fields");
        bool idOk = false;
        bool securityOk = false;
        System system;
        system.id = fields[0].toInt(&idOk);
        system.name = QString::fromUtf8(fields[1]);
        // Hundreds of systems share a region; they share its text too.
        auto region = regions.find(fields[2]);
        if (region == regions.end())
            region = regions.insert(fields[2], QString::fromUtf8(fields[2]));
        system.region = *region;
        system.security = fields[3].toDouble(&securityOk);
        if (!idOk || !securityOk || system.name.isEmpty())
            return failAt(lineNumber, "no id, name or security");
        // The size before the append is the new system's index. systems and neighbourIds each gain
        // one entry a row, even for a system without neighbours, so the same index fits both.
        const int index = map.size();
        if (map.byId.contains(system.id))
            return failAt(lineNumber, "an id given twice");
        const QString folded = system.name.toCaseFolded();
        if (map.byFoldedName.contains(folded))
            return failAt(lineNumber, "a name given twice");
        map.byId.insert(system.id, index);
        map.byFoldedName.insert(folded, index);
        if (system.id == zarzakhId)
            map.zarzakh = index;
        map.systems.append(system);
        neighbourIds.push_back(fields[4]);
    }
    if (map.systems.isEmpty())
        return failAt(lineNumber, "no systems");

    // One entry more than there are systems, so that the last system's run has an end too. Systems
    // with 2, 0 and 1 neighbours give 0, 2, 2, 3: the middle one's run, from 2 to 2, is empty.
    map.gateStart.reserve(map.size() + 1);
    for (int index = 0; index < map.size(); ++index) {
        map.gateStart.append(int(map.gates.size()));
        // Splitting an empty list would give one empty id, which does not parse, and the whole map
        // would fail.
        if (neighbourIds[index].isEmpty())
            continue;
        for (const QByteArrayView id : split(neighbourIds[index], ',')) {
            bool ok = false;
            // toInt() gives 0 for text that is no number, so ok is tested as well as the index
            // found.
            const int neighbour = map.byId.value(id.toInt(&ok), -1);
            if (!ok || neighbour < 0) {
                return fail(QStringLiteral("system %1: a neighbour that is not in the map")
                                    .arg(map.systems[index].id));
            }
            // Stored one way, as the row gives it: the way back comes from the other system's row.
            map.gates.append(neighbour);
        }
    }
    map.gateStart.append(int(map.gates.size()));
    return map;
}

QList<int> StarMap::neighbours(int index) const
{
    return gates.mid(gateStart[index], gateStart[index + 1] - gateStart[index]);
}

void StarMap::setJumpBridges(const QList<std::pair<int, int>> &bridges)
{
    // Left empty when there are no bridges, which within() and jumpBridgeEnds() test before they
    // index it. Otherwise it needs a list for each system, with or without a bridge.
    bridgeEnds.clear();
    if (bridges.isEmpty())
        return;
    bridgeEnds.resize(size());
    for (const auto &[from, to] : bridges) {
        bridgeEnds[from].append(to);
        bridgeEnds[to].append(from);
    }
}

int StarMap::indexOfName(QStringView name) const
{
    // Folded in the same way as the keys were in load(); a name not on the map gives -1.
    return byFoldedName.value(name.toString().toCaseFolded(), -1);
}

QList<StarMap::Reach> StarMap::within(int from, int jumps) const
{
    if (jumps < 0)
        return {};
    // The list is both the result and the queue of the search. With gates A to B to C and a bridge
    // from A to C, one jump from A gives A at 0, then B and C at 1.
    QList<Reach> reached{{from, 0}};
    if (from == zarzakh)
        return reached;
    std::vector<bool> seen(systems.size());
    seen[from] = true;
    // Breadth first: each system is reached first by one of its shortest ways.
    for (qsizetype next = 0; next < reached.size(); ++next) {
        // A copy, since reach() appends to the list and may move its entries while this one is in
        // use.
        const Reach at = reached[next];
        // Distances never fall along the list, so the systems after this one are at the limit as
        // well and need no look at their gates.
        if (at.jumps == jumps)
            break;
        const auto reach = [&](int to) {
            // Marked when appended, not when visited, so a system next to two others of the same
            // distance is listed once. A map without Zarzakh has -1 here, which equals no index.
            if (seen[to] || to == zarzakh)
                return;
            seen[to] = true;
            reached.append({to, at.jumps + 1});
        };
        for (int gate = gateStart[at.system]; gate < gateStart[at.system + 1]; ++gate)
            reach(gates[gate]);
        if (!bridgeEnds.isEmpty()) {
            for (const int to : bridgeEnds[at.system])
                reach(to);
        }
    }
    return reached;
}
