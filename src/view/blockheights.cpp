// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "view/blockheights.h"

#include <algorithm>

// Keeps the heights beside an equally long tree of partial sums, in which entry node - 1 sums the
// node & -node heights ending there, so sums, changes and searches move by powers of two.
void BlockHeights::truncate(int count)
{
    // A node of the tree sums only heights at or before its own index, so the first nodes stay
    // valid.
    values.resize(count);
    tree.resize(count);
}

void BlockHeights::append(qreal height)
{
    const int node = size() + 1;
    const int covered = node & -node;
    // The new entry sums covered heights, the new one last. Node 6 covers 2, so before is
    // sumBefore(5) - sumBefore(4), the fifth height alone.
    const qreal before = sumBefore(node - 1) - sumBefore(node - covered);
    values.push_back(height);
    tree.push_back(height + before);
}

void BlockHeights::assign(int count, const std::function<qreal(int)> &heightOf)
{
    values.resize(count);
    for (int index = 0; index < count; ++index)
        values[index] = heightOf(index);
    tree = values;
    for (int node = 1; node <= size(); ++node) {
        const int parent = node + (node & -node);
        if (parent <= size())
            tree[parent - 1] += tree[node - 1];
    }
}

void BlockHeights::set(int index, qreal height)
{
    const qreal delta = height - values[index];
    values[index] = height;
    for (int node = index + 1; node <= size(); node += node & -node)
        tree[node - 1] += delta;
}

qreal BlockHeights::sumBefore(int index) const
{
    qreal sum = 0;
    for (int node = index; node > 0; node -= node & -node)
        sum += tree[node - 1];
    return sum;
}

int BlockHeights::indexAt(qreal y) const
{
    int below = 0;
    int step = 1;
    while (step * 2 <= size())
        step *= 2;
    for (; step > 0; step /= 2) {
        // Skips step paragraphs if they end above y. With heights 10, 10, 10 and y 20, the strict
        // test gives index 1, not 2.
        if (below + step <= size() && tree[below + step - 1] < y) {
            below += step;
            y -= tree[below - 1];
        }
    }
    // A y past the end leaves below at size(); without heights the result is -1.
    return std::min(below, size() - 1);
}
