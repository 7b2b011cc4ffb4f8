// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/processend.h"

namespace ProcessEnd {

// Speech never holds up the process's end here.
int finish(int status, bool)
{
    return status;
}

} // namespace ProcessEnd
