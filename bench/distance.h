// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef DISTANCE_H
#define DISTANCE_H

// Distance alerts: loading the map, finding system names in a line, the distances for a new
// location, and a shown window that is given a range beside a Local log of localMiB, with the
// longest time it stayed frozen while the log was read for where the character is.
void distanceFigures(int localMiB);

#endif // DISTANCE_H
