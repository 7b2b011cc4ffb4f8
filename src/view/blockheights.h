// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef BLOCKHEIGHTS_H
#define BLOCKHEIGHTS_H

#include <QtGlobal>

#include <functional>
#include <vector>

// Paragraph heights with their running sums (a Fenwick tree), so that finding the top of a
// paragraph, or the paragraph at some height, and changing one height all take log n.
class BlockHeights
{
public:
    void truncate(int count);
    void append(qreal height);
    // Replaces all heights at once, in linear time.
    void assign(int count, const std::function<qreal(int)> &heightOf);
    void set(int index, qreal height);
    qreal at(int index) const { return values[index]; }
    qreal sumBefore(int index) const;
    qreal total() const { return sumBefore(size()); }
    // The paragraph that covers y, measured from the top of the first; a y on the border
    // between two belongs to the upper one. Clamped to the first and the last.
    int indexAt(qreal y) const;
    int size() const { return int(values.size()); }

private:
    std::vector<qreal> values;
    std::vector<qreal> tree;
};

#endif // BLOCKHEIGHTS_H
