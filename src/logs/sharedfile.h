// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef SHAREDFILE_H
#define SHAREDFILE_H

#include <QDateTime>

QT_BEGIN_NAMESPACE
class QFile;
QT_END_NAMESPACE

// Opening a file that another program owns, as the game's chat logs: while it is open here, its
// writer may go on writing, and the writer, the user or a clean-up tool may rename or delete it.
// On Windows, QFile shares a file it opens for reading and writing but not for deletion, so that a
// rename or a deletion fails while it is open; this open shares all three, and takes a path of any
// length, also past Windows' old limit of 260 characters. Elsewhere an open file never stands in
// the way, and QFile opens it.
namespace SharedFile {

// Opens the file that file names read-only, in raw bytes; false when it cannot be opened.
bool openForReading(QFile &file);

// When the open file was last written, in UTC, as the open file itself tells it: on Windows a
// directory's copy of an open file's times can lag behind while its writer holds it open. An
// invalid time where it cannot be told.
QDateTime lastWritten(const QFile &file);

} // namespace SharedFile

#endif // SHAREDFILE_H
