// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/directorylisting.h"
#include "logs/chatlogdirectory.h"

#include <QFileInfo>

// Coarser than the modification times of any file system in use (FAT keeps two seconds).
static constexpr qint64 timeGranularityMs = 2000;

void DirectoryListing::refresh(const QString &directory, Watch watch)
{
    // Both times are read before the names, so a file that arrives during the listing leaves a
    // newer time than the one kept, and a later refresh sees it.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime modified = QFileInfo(directory).lastModified();
    // A directory changed at 12:00:00.0 and listed at 12:00:01.5 is only 1500 ms apart, so it is
    // listed again; from a listing more than 2000 ms after the change, the names are reused.
    if (!stale && watch == Watched && directory == listedDirectory && modified.isValid()
        && modified == listedModified && listedModified.msecsTo(listedAt) > timeGranularityMs)
        return;

    names = ChatLogDirectory::listUnsorted(directory);
    listedDirectory = directory;
    listedModified = modified;
    listedAt = now;
    stale = false;
    ++listings;
    // These were picked from the names just replaced.
    followedFiles.clear();
}

QStringList DirectoryListing::followedLogFiles(const QString &channel, const QDateTime &downtime)
{
    if (downtime != followedSince) {
        followedFiles.clear();
        followedSince = downtime;
    }
    auto found = followedFiles.constFind(channel);
    // An empty result is kept too.
    if (found == followedFiles.cend())
        found = followedFiles.insert(channel,
                                     ChatLogDirectory::followedLogFiles(names, channel, downtime));
    return *found;
}
