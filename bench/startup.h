// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef STARTUP_H
#define STARTUP_H

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QElapsedTimer;
QT_END_NAMESPACE

// Start-up with the machine's real speech engine, each start in a process of its own, as the
// engine is chosen once per process: with the speech service already running and with it started
// on demand. Prints the time to the window's first paint, the longest stall of the event loop from
// then until the engine is ready, and when it is.
void startupFigures(int runs);

// One start, in the process that startupFigures makes for it; prints its figures as one line.
int startupRun(const QElapsedTimer &sinceStart);

#endif // STARTUP_H
