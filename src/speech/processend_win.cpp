// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/processend.h"

#include <cstdio>

#include <windows.h>

namespace ProcessEnd {

int finish(int status, bool speechHoldsUpTheEnd)
{
    if (speechHoldsUpTheEnd) {
        std::fflush(nullptr);
        TerminateProcess(GetCurrentProcess(), UINT(status));
    }
    return status;
}

} // namespace ProcessEnd
