// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/directorylisting.h"
#include "logs/chatlogdirectory.h"

#include <QFileInfo>

// Coarser than the modification times of any file system in use (FAT keeps two seconds).
static constexpr qint64 timeGranularityMs = 2000;

void DirectoryListing::refresh(const QString &directory, Watch watch)
{
    // Both times are taken before the names are listed, so that a change during the listing is not
    // recorded as already seen.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime modified = QFileInfo(directory).lastModified();
    // A directory modified one second before its listing is listed again at each refresh, until a
    // listing comes more than two seconds after the modification.
    if (!stale && watch == Watched && directory == listedDirectory && modified.isValid()
        && modified == listedModified && listedModified.msecsTo(listedAt) > timeGranularityMs)
        return;

    names = ChatLogDirectory::listUnsorted(directory);
    listedDirectory = directory;
    listedModified = modified;
    listedAt = now;
    stale = false;
    ++listings;
    newestFiles.clear();
}

QString DirectoryListing::newestLogFile(const QString &channel)
{
    // An empty result is kept as well, so a channel without a log is searched for once per
    // listing.
    auto found = newestFiles.constFind(channel);
    if (found == newestFiles.cend())
        found = newestFiles.insert(channel, ChatLogDirectory::newestLogFile(names, channel));
    return *found;
}
