// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef SHAREDFILE_H
#define SHAREDFILE_H

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QFile;
QT_END_NAMESPACE

// Opening a file that another program owns, as the game's chat logs: while it is open here, its
// writer may go on writing, and the writer, the user or a clean-up tool may rename or delete it.
// Windows refuses all of that to a file opened without the sharing asked for, which QFile leaves
// out; elsewhere an open file never stands in the way.
namespace SharedFile {

// Opens the file that file names read-only, in raw bytes; false when it cannot be opened.
bool openForReading(QFile &file);

} // namespace SharedFile

#endif // SHAREDFILE_H
