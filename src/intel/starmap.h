// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef STARMAP_H
#define STARMAP_H

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

// The game's map: the solar systems of known space and the stargates between them, read from the
// table that scripts/make-map.sh makes (data/map.tsv, built in as builtInPath).
//
// Its rules:
// - A system is known by its index, 0 to size() - 1, in the table's order. indexOfName() finds it
//   by its name in any letter case (no two names differ in case alone), indexOfId() by its id.
// - A distance is the fewest jumps, through stargates and the jump bridges set, each of which
//   counts as one jump both ways. Zarzakh's gates do not count: a pilot who leaves it by one is
//   kept out of its other gates for hours, so it is no way through. Zarzakh is on the map all the
//   same, but within() reaches it from no other system, and from it reaches only itself.
// - A table that cannot be read, or that has a row it cannot parse, loads as an empty map, and
//   error() says why; a neighbour that is not in the table is such a row.
class StarMap
{
public:
    static const QString builtInPath;
    static constexpr qint32 zarzakhId = 30100000;

    struct System
    {
        qint32 id = 0;
        QString name;
        QString region;
        double security = 0;
    };

    struct Reach
    {
        int system;
        int jumps;
    };

    static StarMap load(const QString &path);
    static StarMap load(QIODevice &table);

    bool isEmpty() const { return systems.isEmpty(); }
    int size() const { return int(systems.size()); }
    const System &system(int index) const { return systems[index]; }
    // The indexes of the systems that the system's gates lead to, Zarzakh's included.
    QList<int> neighbours(int index) const;
    // The jump bridges, as pairs of system indexes, in place of those set before.
    void setJumpBridges(const QList<std::pair<int, int>> &bridges);
    // The systems that the system's jump bridges lead to.
    QList<int> jumpBridgeEnds(int index) const
    {
        return bridgeEnds.isEmpty() ? QList<int>() : bridgeEnds[index];
    }

    int indexOfName(QStringView name) const;
    int indexOfId(qint32 id) const { return byId.value(id, -1); }

    // Every system within jumps of from, itself included, nearest first.
    QList<Reach> within(int from, int jumps) const;

    // The table's first line: the package and version it was made from.
    QString source() const { return header; }
    QString error() const { return loadError; }

private:
    QList<System> systems;
    // The neighbours of system i are gates[gateStart[i]] to gates[gateStart[i + 1]] - 1.
    QList<int> gateStart;
    QList<int> gates;
    // The other ends of each system's jump bridges; empty while there are none.
    QList<QList<int>> bridgeEnds;
    QHash<QString, int> byFoldedName;
    QHash<qint32, int> byId;
    int zarzakh = -1;
    QString header;
    QString loadError;
};

#endif // STARMAP_H
