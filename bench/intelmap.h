// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef INTELMAP_H
#define INTELMAP_H

// The intel map beside a character in Domain, the largest region: building its scene, a report's
// change of colour, painting the whole view, the memory the shown map takes, and the longest
// freeze of a shown window for each thing a user does with the map.
void intelMapFigures();

#endif // INTELMAP_H
