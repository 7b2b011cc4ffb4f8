// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef PROCESSEND_H
#define PROCESSEND_H

// Ending the process once everything of the program's own is closed. The status comes back for
// main to return, so that the runtime's own shutdown runs. On Windows that shutdown can wait for
// ever once a speech engine has been made in a thread of its own (seen under Wine: in the
// runtime's unloading of libstdc++, after an engine was made and its thread joined, and when its
// thread could not be joined as the engine was still in the making). So there, once a speech
// thread has set about making an engine, the process ends at once, with the status given and its
// output flushed; the program keeps nothing that its shutdown would still save.
namespace ProcessEnd {

int finish(int status, bool speechHoldsUpTheEnd);

} // namespace ProcessEnd

#endif // PROCESSEND_H
