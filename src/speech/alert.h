// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef ALERT_H
#define ALERT_H

#include <QString>

// A distance alert: what is said of one system that a report names, and how far it is; speech
// orders and times them (AlertQueue).
struct Alert
{
    // Names the system.
    int key;
    // In jumps from the nearest character.
    int distance;
    QString text;
};

#endif // ALERT_H
