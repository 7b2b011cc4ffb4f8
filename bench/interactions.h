// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef INTERACTIONS_H
#define INTERACTIONS_H

#include <QList>

// For each number of lines: a shown window reads them from one write, lays out the rest while
// idle, and then meets everything a user does with the log; the same interactions with Qt's own
// layout up to qtLayoutLimit lines. Prints the longest stall and the memory each one took.
void largeReadsAndInteractions(const QList<int> &sizes, int qtLayoutLimit);

#endif // INTERACTIONS_H
