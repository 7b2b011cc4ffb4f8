// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/sharedfile.h"

#include <QFile>
#include <QTimeZone>

#include <sys/stat.h>

namespace SharedFile {

bool openForReading(QFile &file)
{
    return file.open(QIODevice::ReadOnly);
}

QDateTime lastWritten(const QFile &file)
{
    struct stat status;
    // The handle is -1 while the file is not open. Asking the descriptor rather than the path
    // still gives an answer after a rename or a deletion.
    if (file.handle() < 0 || fstat(file.handle(), &status) != 0)
        return QDateTime();
    // Whole milliseconds: 5 s and 1,999,999 ns give 5001.
    return QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000
                                                  + status.st_mtim.tv_nsec / 1'000'000,
                                          QTimeZone::utc());
}

} // namespace SharedFile
