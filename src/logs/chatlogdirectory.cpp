// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/chatlogdirectory.h"
#include "logs/gameprefixes.h"
#include "logs/gametime.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>

namespace ChatLogDirectory {

static bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Where the tail "_YYYYMMDD_HHMMSS_<number>.txt" starts in a file name, or -1 without one. The
// digits are ASCII only and the extension is lower case. Each part is bounded by an underscore,
// so the tail can stand at one place of a name at most; a scan finds it, where a regular
// expression would cost many times as much over a large directory.
static qsizetype tailStart(QStringView name)
{
    if (!name.endsWith(u".txt"))
        return -1;
    qsizetype end = name.size() - 4;
    for (const qsizetype length : {qsizetype(0), qsizetype(6), qsizetype(8)}) {
        qsizetype start = end;
        while (start > 0 && isAsciiDigit(name[start - 1]))
            --start;
        const bool lengthFits = length == 0 ? start < end : end - start == length;
        if (!lengthFits || start == 0 || name[start - 1] != u'_')
            return -1;
        end = start - 1;
    }
    return end;
}

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            + QStringLiteral("/EVE/logs/Chatlogs");
}

#ifdef Q_OS_WIN
// There the game writes to the user's own Documents folder.
static constexpr bool gameMayRunInAPrefix = false;
#else
static constexpr bool gameMayRunInAPrefix = true;
#endif

Location locate()
{
    const QString documents = path();
    if (!gameMayRunInAPrefix || QFileInfo(documents).isDir())
        return {documents, false};
    const QString prefix = GamePrefixes::newestWritten(GamePrefixes::chatLogFolders(
            GamePrefixes::Places::of(QDir::homePath(), QProcessEnvironment::systemEnvironment())));
    return prefix.isEmpty() ? Location{documents, false} : Location{prefix, true};
}

QStringList listUnsorted(const QString &directory)
{
    QStringList names;
    QDirIterator it(directory, QDir::Files);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

// QDir's own sort, which QDir::entryList applies with QDir::Name | QDir::IgnoreCase, takes several
// times as long; it orders by the lower-case names, and leaves the order of names equal but for
// case open, which here is fixed.
void sortAsListed(QStringList &fileNames)
{
    QList<std::pair<QString, QString>> keyed;
    keyed.reserve(fileNames.size());
    for (QString &name : fileNames)
        keyed.append({name.toLower(), std::move(name)});
    std::sort(keyed.begin(), keyed.end());
    for (qsizetype i = 0; i < keyed.size(); ++i)
        fileNames[i] = std::move(keyed[i].second);
}

QDateTime nameStamp(QStringView fileName, qsizetype from)
{
    if (from < 0 || fileName.size() - from < 15 || fileName[from + 8] != u'_')
        return QDateTime();
    return GameTime::fromDigits(fileName,
                                {from, from + 4, from + 6, from + 9, from + 11, from + 13});
}

QString channelName(const QString &fileName)
{
    const qsizetype tail = tailStart(fileName);
    return tail < 0 ? fileName : fileName.left(tail);
}

bool hasChannelName(QStringView fileName, QStringView channel)
{
    const qsizetype tail = tailStart(fileName);
    return tail < 0 ? fileName == channel : tail == channel.size() && fileName.startsWith(channel);
}

std::optional<LogName> logName(QStringView fileName, Names names)
{
    const qsizetype tail = tailStart(fileName);
    if (tail >= 0)
        return LogName{fileName.first(tail), fileName.sliced(tail + 1, 15),
                       fileName.sliced(tail + 17).chopped(4)};
    // "_YYYYMMDD_HHMMSS.txt"
    static constexpr qsizetype oldTail = 20;
    if (names != Names::OldNamesToo || fileName.size() < oldTail || !fileName.endsWith(u".txt"))
        return std::nullopt;
    const qsizetype start = fileName.size() - oldTail;
    const QStringView stamp = fileName.sliced(start + 1, 15);
    if (fileName[start] != u'_' || stamp[8] != u'_'
        || !std::all_of(stamp.begin(), stamp.end(),
                        [](QChar c) { return c == u'_' || isAsciiDigit(c); }))
        return std::nullopt;
    return LogName{fileName.first(start), stamp, QStringView()};
}

// Whether a candidate of the same channel and character is newer than the best so far: the latest
// valid stamp, the first in listing order on a tie; any over an invalid one.
static bool isNewer(const QDateTime &candidate, const QDateTime &best)
{
    return !best.isValid() || candidate > best;
}

// The log files of the channel among fileNames, which names without the tail are not.
static QStringList logsOf(const QStringList &fileNames, const QString &channel)
{
    QStringList logs;
    for (const QString &name : fileNames) {
        if (name.startsWith(channel) && tailStart(name) == channel.size())
            logs.append(name);
    }
    return logs;
}

QString newestLogFile(const QStringList &fileNames, const QString &channel)
{
    QStringList names = logsOf(fileNames, channel);
    // Ties go by the listing's order, which only these names need.
    sortAsListed(names);
    QString bestName;
    QDateTime bestStamp;
    for (const QString &name : std::as_const(names)) {
        const QDateTime stamp = nameStamp(name, channel.size() + 1);
        if (isNewer(stamp, bestStamp)) {
            bestStamp = stamp;
            bestName = name;
        }
    }
    return bestName;
}

QList<CharacterLog> newestOfEachCharacter(const QStringList &fileNames, Names names)
{
    QStringList sorted = fileNames;
    sortAsListed(sorted);
    QList<CharacterLog> newest;
    QHash<QString, qsizetype> rows;
    for (const QString &fileName : std::as_const(sorted)) {
        const std::optional<LogName> name = logName(fileName, names);
        if (!name)
            continue;
        const QString character = name->character.toString();
        const auto row = rows.constFind(character);
        if (row == rows.cend()) {
            rows.insert(character, newest.size());
            newest.append({fileName, character, name->started()});
        } else if (const QDateTime started = name->started();
                   isNewer(started, newest[*row].started)) {
            newest[*row].fileName = fileName;
            newest[*row].started = started;
        }
    }
    return newest;
}

QStringList followedLogFiles(const QStringList &fileNames, const QString &channel,
                             const QDateTime &downtime)
{
    const QStringList ofChannel = logsOf(fileNames, channel);
    QList<CharacterLog> logs = newestOfEachCharacter(ofChannel);
    logs.removeIf([&](const CharacterLog &log) { return log.started < downtime; });
    if (logs.isEmpty()) {
        const QString newest = newestLogFile(ofChannel, channel);
        return newest.isEmpty() ? QStringList() : QStringList{newest};
    }
    // In listing order already; a stable sort keeps it among equal times.
    std::stable_sort(logs.begin(), logs.end(), [](const CharacterLog &a, const CharacterLog &b) {
        return a.started < b.started;
    });
    QStringList followed;
    for (const CharacterLog &log : std::as_const(logs))
        followed.append(log.fileName);
    return followed;
}

} // namespace ChatLogDirectory
