// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef CHATLOGDIRECTORY_H
#define CHATLOGDIRECTORY_H

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the game client's chat-log directory: where it is, how a log file name turns into
// a channel name, which file is a channel's newest log, and which are each character's.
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

// What a log file name tells: its channel, its stamp, "YYYYMMDD_HHMMSS" of ASCII digits, and its
// character: the number at its end, the id of the character whose client wrote it. The names from
// before the game added the id, "<channel>_YYYYMMDD_HHMMSS.txt", are taken where OldNamesToo asks
// for them, as one character, of the empty id.
struct LogName
{
    QStringView channel;
    QStringView stamp;
    QStringView character;

    // When the log was started; invalid for a stamp that names no real time.
    QDateTime started() const { return nameStamp(stamp, 0); }
};
enum class Names { WithCharacter, OldNamesToo };
std::optional<LogName> logName(QStringView fileName, Names names = Names::WithCharacter);

// Every character in a channel gets a file of its own, with the same lines: the newest of each
// character among fileNames, in any order, all taken for logs of one channel, by the rule of
// newestLogFile() for each character; by character id.
struct CharacterLog
{
    QString fileName;
    QString character;
    QDateTime started;
};
QList<CharacterLog> newestOfEachCharacter(const QStringList &fileNames,
                                          Names names = Names::WithCharacter);
// The channel's files to follow: each character's newest that was started since the game's last
// daily downtime, which ended every session before it, in the order they were started (then of
// the listing); where none was, the channel's newest log file alone; none without a file.
QStringList followedLogFiles(const QStringList &fileNames, const QString &channel,
                             const QDateTime &downtime);

} // namespace ChatLogDirectory

#endif // CHATLOGDIRECTORY_H
