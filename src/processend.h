// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef PROCESSEND_H
#define PROCESSEND_H

// Ending the process once everything of the program's own is closed. The status comes back for
// main to return, so that the runtime's own shutdown runs. On Windows that shutdown can wait for
// ever once speech has run in a thread of its own: when a speech thread could not be joined, as
// its engine was still in the making, and (seen under Wine, with the tests' engine) when a speech
// thread made an engine at all, in the runtime's unloading of libstdc++. So there, when speech
// holds up the end so, the process ends at once, with the status given and its output flushed;
// the program keeps nothing that its shutdown would still save.
namespace ProcessEnd {

int finish(int status, bool speechHoldsUpTheEnd);

} // namespace ProcessEnd

#endif // PROCESSEND_H
