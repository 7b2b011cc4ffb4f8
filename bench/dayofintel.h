// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef DAYOFINTEL_H
#define DAYOFINTEL_H

// A compressed day of an intel channel (the tests' IntelDay), played to a shown window a step a
// second, as the game would write it: the lines, the alerts the day says a player should hear,
// the false alarms and misses, and how long after its line each alert was spoken.
void dayOfIntelFigures(int steps);

#endif // DAYOFINTEL_H
