// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef DAYOFINTEL_H
#define DAYOFINTEL_H

// A compressed day of an intel channel (the tests' IntelDay), played to a shown window a step a
// second, each in a poll of its own, as the game would write it: the lines, the alerts the day
// says a player should hear, the false alarms and misses, and how long after its line each alert
// was spoken.
void dayOfIntelFigures(int steps);

// Five reports written at once, of systems one to five jumps away, to a shown window whose speech
// takes 1.2 s for each alert: how long after the lines the last of them began, and whether each
// was heard whole, nearest first.
void reportsAtOnceFigures(int rounds);

#endif // DAYOFINTEL_H
