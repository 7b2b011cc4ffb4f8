// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef DIRECTORYLISTING_H
#define DIRECTORYLISTING_H

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

// The window's one listing of the chat-log directory: listed again only when the directory may
// have changed since the last listing, so that an idle poll costs one stat instead of a listing
// of tens of thousands of names; and left unsorted, as only few of its names need an order.
class DirectoryListing
{
public:
    // Whether change notifications for the directory come to invalidate().
    enum Watch { Watched, Unwatched };

    // A change notification for the directory: the next refresh lists it again.
    void invalidate() { stale = true; }

    // Lists the directory unless it provably has not changed since the last listing: the
    // directory is watched, no change was notified, and its modification time is the one seen
    // then and was old enough then that no later change could hide behind it.
    void refresh(const QString &directory, Watch watch);

    bool isOf(const QString &directory) const { return directory == listedDirectory; }
    const QString &directory() const { return listedDirectory; }
    // Counts the listings, so that a reader of fileNames() can tell when they may have changed.
    quint64 generation() const { return listings; }

    // The names of the files in the directory as last listed, in no particular order.
    const QStringList &fileNames() const { return names; }

    // The names of the channel's files to follow since the downtime given
    // (ChatLogDirectory::followedLogFiles()).
    QStringList followedLogFiles(const QString &channel, const QDateTime &downtime);

private:
    QString listedDirectory;
    QStringList names;
    QDateTime listedModified;
    QDateTime listedAt;
    bool stale = true;
    quint64 listings = 0;
    QHash<QString, QStringList> followedFiles;
    QDateTime followedSince;
};

#endif // DIRECTORYLISTING_H
