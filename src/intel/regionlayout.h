// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef REGIONLAYOUT_H
#define REGIONLAYOUT_H

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <utility>

class StarMap;

// The drawings of the game's regions that the intel map shows, read from the table that
// scripts/make-region-maps.sh makes (data/regions.tsv, built in as builtInPath).
//
// Its rules:
// - A region's drawing holds a box for each of its systems and for each system of a neighbouring
//   region that its gates reach: the box's centre and size, in points, y downwards. Boxes do not
//   overlap; the table's maker sees to it, and the tests check it.
// - Its gates are the map's gates between two of its boxes' systems, one of them the region's.
// - regions() names every region that has a drawing, by name in any letter case.
// - A table that cannot be read, that has a row it cannot parse, or that names a system the map
//   does not have, loads no drawing, and error() says why.
class RegionLayout
{
public:
    static const QString builtInPath;

    struct Box
    {
        int system; // in the map
        QPointF centre;
        QSizeF size;
        bool neighbour; // of another region, reached by a gate
    };

    struct Drawing
    {
        QString region;
        QList<Box> boxes;
        // Pairs of indexes into boxes.
        QList<std::pair<int, int>> gates;
    };

    // The map must be the one the table was made for.
    static RegionLayout load(const QString &path, const StarMap &map);

    bool isEmpty() const { return drawings.isEmpty(); }
    QStringList regions() const;
    // The drawing of the region, or none.
    const Drawing *drawing(const QString &region) const;

    // The table's first line: what it was made from.
    QString source() const { return header; }
    QString error() const { return loadError; }

private:
    QList<Drawing> drawings;
    QHash<QString, int> byRegion;
    QString header;
    QString loadError;
};

#endif // REGIONLAYOUT_H
