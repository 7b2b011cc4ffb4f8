// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/alertspeech.h"
#include "speech/processend.h"

// On Windows each suite's QTEST_MAIN is built as qtestMain (tests/CMakeLists.txt), so that the
// suite ends its process as the program does once its results are written.
int qtestMain(int argc, char *argv[]);

int main(int argc, char *argv[])
{
    const int status = qtestMain(argc, argv);
    return ProcessEnd::finish(status, AlertSpeech::engineTried());
}
