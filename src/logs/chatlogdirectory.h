// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef CHATLOGDIRECTORY_H
#define CHATLOGDIRECTORY_H

#include <QDateTime>
#include <QString>
#include <QStringList>

// The rules of the game client's chat-log directory: where it is, how a log file name turns into
// a channel name and which file is a channel's newest log.
namespace ChatLogDirectory {

// Where the client writes its chat logs: under the platform's Documents folder, which the user
// may have redirected.
QString path();

// Where the chat logs are for this run: path() when it exists; otherwise, elsewhere than on
// Windows, the chat-log folder of the game's compatibility-layer prefix that GamePrefixes picks
// for this user's home and environment; without one, path() all the same.
struct Location
{
    QString path;
    bool inPrefix = false;
};
Location locate();

// The bare names of the files directly in the directory, hidden ones left out, in no particular
// order, so that a caller can sort only those it needs; empty for a missing or unreadable
// directory.
QStringList listUnsorted(const QString &directory);
// Puts names into the order of the directory listing: by name ignoring case, as
// QDir::entryList sorts them.
void sortAsListed(QStringList &fileNames);

// A log file name is a channel name followed by "_YYYYMMDD_HHMMSS_<number>.txt"; a name without
// that tail is its own channel name.
QString channelName(const QString &fileName);
// Whether channelName(fileName) is channel, found without building the name.
bool hasChannelName(QStringView fileName, QStringView channel);
// The time that a log file name's "YYYYMMDD_HHMMSS" starting at from gives, in UTC as the client
// writes it (in local time a name in the hour that the clock skips would be invalid); invalid
// where those are not ASCII digits naming a real date and time.
QDateTime nameStamp(QStringView fileName, qsizetype from);

// The name among fileNames, in any order, of the channel's newest log file, or an empty string
// when none belongs to it. The latest valid stamp wins, the first in listing order on a tie; when
// no stamp is valid, the last in listing order wins.
QString newestLogFile(const QStringList &fileNames, const QString &channel);

} // namespace ChatLogDirectory

#endif // CHATLOGDIRECTORY_H
