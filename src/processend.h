// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef PROCESSEND_H
#define PROCESSEND_H

// Ending the process once everything of the program's own is closed. On Windows the runtime's
// unloading of its libraries can wait for ever on threads that a speech engine left (seen under
// Wine once an engine had run in the speech thread), long after the window has gone; there the
// process ends at once, with the status given, its output flushed. Elsewhere the status comes
// back, for main to return.
namespace ProcessEnd {

int finish(int status);

} // namespace ProcessEnd

#endif // PROCESSEND_H
