// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/regionlayout.h"
#include "intel/starmap.h"

#include <QFile>

#include <algorithm>

// Turns the table of region drawings into boxes and gates in two passes: rows are first grouped
// into one drawing a region, then the gates are derived from the map's neighbours, which needs all
// boxes of a drawing in place. A failure returns a fresh layout holding just the error, so no
// half-read table gets out. byRegion holds indexes into drawings, so the two must grow together.
const QString RegionLayout::builtInPath = QStringLiteral(":/map/regions.tsv");

RegionLayout RegionLayout::load(const QString &path, const StarMap &map)
{
    RegionLayout layout;
    const auto fail = [&](const QString &why) {
        RegionLayout failed;
        failed.loadError = path + QStringLiteral(": ") + why;
        return failed;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // split() gives at least one part even for an empty file, so first() has something to read and
    // such a file fails at the header.
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.first().startsWith("# "))
        return fail(QStringLiteral("line 1: no header naming the table's source"));
    layout.header = QString::fromUtf8(lines.first().sliced(2)).trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        bool ok[5] = {};
        // The field count is tested before fields[1] is read. An unknown id gives -1 here but is
        // told further down, so that a malformed row is reported as malformed first.
        const int system = fields.size() == 6 ? map.indexOfId(fields[1].toInt(&ok[0])) : -1;
        if (fields.size() != 6 || !ok[0])
            return fail(QStringLiteral("line %1: not a region, a system id and four numbers")
                                .arg(i + 1));
        const QPointF centre(fields[2].toDouble(&ok[1]), fields[3].toDouble(&ok[2]));
        const QSizeF size(fields[4].toDouble(&ok[3]), fields[5].toDouble(&ok[4]));
        // QSizeF::isEmpty() holds when either side is zero or less, so a box without an area fails
        // like a number that does not parse.
        if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) || size.isEmpty())
            return fail(QStringLiteral("line %1: not a region, a system id and four numbers")
                                .arg(i + 1));
        if (system < 0)
            return fail(QStringLiteral("line %1: a system that is not on the map").arg(i + 1));
        const QString region = QString::fromUtf8(fields[0]);
        auto found = layout.byRegion.constFind(region);
        if (found == layout.byRegion.cend()) {
            // The index is the size before the append: the first region gets 0. Appending first
            // would point one past the drawing.
            found = layout.byRegion.insert(region, int(layout.drawings.size()));
            layout.drawings.append({region, {}, {}});
        }
        layout.drawings[*found].boxes.append(
                {system, centre, size, map.system(system).region != region});
    }
    for (Drawing &drawing : layout.drawings) {
        QHash<int, int> boxOf;
        for (qsizetype b = 0; b < drawing.boxes.size(); ++b)
            boxOf.insert(drawing.boxes[b].system, int(b));
        for (qsizetype b = 0; b < drawing.boxes.size(); ++b) {
            // A neighbour's own gates are not followed, so a gate between two neighbouring systems
            // is left out. With boxes 0 and 1 of the region and 2 a neighbour, linked in a row,
            // box 0 adds {0, 1}, box 1 passes over 0 and adds {1, 2}, and box 2 adds nothing.
            if (drawing.boxes[b].neighbour)
                continue;
            for (const int to : map.neighbours(drawing.boxes[b].system)) {
                const int other = boxOf.value(to, -1);
                // Each gate once: from the region's system of the lower index, or to a neighbour.
                if (other >= 0 && (drawing.boxes[other].neighbour || other > b))
                    drawing.gates.append({int(b), other});
            }
        }
    }
    return layout;
}

QStringList RegionLayout::regions() const
{
    QStringList names = byRegion.keys();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

const RegionLayout::Drawing *RegionLayout::drawing(const QString &region) const
{
    const auto found = byRegion.constFind(region);
    // The pointer leads into drawings, so it holds no longer than this layout does.
    return found == byRegion.cend() ? nullptr : &drawings[*found];
}
