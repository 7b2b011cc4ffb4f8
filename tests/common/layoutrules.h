// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef LAYOUTRULES_H
#define LAYOUTRULES_H

#include "view/logdocumentlayout.h"

#include <QTest>

// Fails the test at once, saying which, when the log's layout breaks one of its rules.
#define QVERIFY_LAYOUT_RULES(layout) \
    do { \
        const QString broken = (layout)->checkInvariants(); \
        QVERIFY2(broken.isEmpty(), qPrintable(broken)); \
    } while (false)

#endif // LAYOUTRULES_H
