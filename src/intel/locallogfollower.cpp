// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/locallogfollower.h"
#include "logs/chatline.h"
#include "logs/chatlogdirectory.h"
#include "logs/chatlogtext.h"
#include "logs/clientwords.h"
#include "logs/directorylisting.h"
#include "logs/gametime.h"
#include "logs/sharedfile.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

using Encoding = ChatLogText::Encoding;

// The header, with its Listener, is written when the log is opened and is far shorter than this.
static constexpr qint64 headerBytes = 8 * 1024;
// A line that says where the character is holds a system's name; a longer one is chat, and so is
// its carry in a backward read, measured in bytes of any encoding.
static constexpr qsizetype longestLocationLine = 1024;
static constexpr qint64 longestLocationLineBytes = 4 * longestLocationLine;
// How long one turn of backward reading may hold the event loop.
static constexpr qint64 searchTurnNs = 5'000'000;

// Reads a log backwards for its last line that names the system entered, a slice at a time.
struct LocalLogFollower::Search
{
    std::shared_ptr<QFile> file;
    Encoding encoding = Encoding::Utf8;
    qint64 start = 0; // the first byte after the file's mark
    qint64 position = 0; // the bytes from here on are searched, but for carry
    // The start of the line that the searched bytes break into, from position on.
    QByteArray carry;
    // The line that reaches past position is too long to be one that counts.
    bool longLine = false;

    // The system found, once the search has ended; an empty one when the log has none.
    std::optional<QString> step(qint64 sliceSize);

private:
    std::optional<QString> lastIn(QByteArrayView lines) const;
};

std::optional<QString> LocalLogFollower::Search::lastIn(QByteArrayView lines) const
{
    // Decoding the slice costs less than looking for each client's words in its bytes.
    const QStringList decoded = ChatLogText::linesOf(lines, encoding);
    for (auto line = decoded.crbegin(); line != decoded.crend(); ++line) {
        if (std::optional<QString> system = enteredSystem(*line))
            return system;
    }
    return std::nullopt;
}

std::optional<QString> LocalLogFollower::Search::step(qint64 sliceSize)
{
    const int unit = ChatLogText::unitSize(encoding);
    qint64 from = qMax(start, position - sliceSize);
    from -= (from - start) % unit;
    QByteArray bytes;
    if (from < position) {
        if (!file->seek(from))
            return QString();
        bytes = file->read(position - from);
        if (bytes.size() != position - from)
            return QString();
    }
    bytes += carry;
    // Before the first line feed, the line may begin in bytes not read yet.
    const qint64 firstLineEnd
            = from == start ? 0 : ChatLogText::afterFirstLineFeed(bytes, encoding);
    if (from > start && firstLineEnd == 0) {
        carry = longLine ? QByteArray() : bytes;
        longLine = longLine || carry.size() > longestLocationLineBytes;
        if (longLine)
            carry.clear();
        position = from;
        return std::nullopt;
    }
    QByteArrayView lines = QByteArrayView(bytes).sliced(firstLineEnd);
    if (longLine)
        lines = lines.first(ChatLogText::afterLastLineFeed(lines, encoding));
    longLine = false;
    if (std::optional<QString> system = lastIn(lines))
        return system;
    if (from == start)
        return QString();
    carry = bytes.first(firstLineEnd);
    position = from;
    return std::nullopt;
}

LocalLogFollower::LocalLogFollower(QObject *parent, qint64 sliceSize)
    : QObject(parent)
    , sliceSize(qMax(sliceSize, qint64(2)))
{
    searchTimer.setSingleShot(true);
    searchTimer.setInterval(0);
    connect(&searchTimer, &QTimer::timeout, this, &LocalLogFollower::continueSearches);
}

LocalLogFollower::~LocalLogFollower() = default;

std::optional<QString> LocalLogFollower::enteredSystem(QStringView line)
{
    if (line.size() > longestLocationLine)
        return std::nullopt;
    const std::optional<ChatLine::Parts> parts = ChatLine::split(line);
    if (!parts || !ClientWords::isGameSender(parts->sender))
        return std::nullopt;
    return ClientWords::enteredSystem(parts->message);
}

// The complete lines at the start of an open log, where its header stands, and whether the log
// held as much as a header can take.
struct Head
{
    QStringList lines;
    bool full = false;
};

static Head headOf(QFile &file)
{
    const QByteArray head = file.read(headerBytes);
    const ChatLogText::Mark mark = ChatLogText::markOf(head);
    const QByteArrayView bytes = QByteArrayView(head).sliced(mark.complete ? mark.size : 0);
    const qint64 complete = ChatLogText::completeLength(bytes, mark.encoding, false);
    return {ChatLogText::linesOf(bytes.first(complete), mark.encoding), head.size() >= headerBytes};
}

LocalLogFollower::Header LocalLogFollower::headerOf(const QString &path) const
{
    QFile file(path);
    if (!SharedFile::openForReading(file))
        return Header::Unfinished;
    const Head head = headOf(file);
    for (const QString &line : head.lines) {
        if (ClientWords::isLocalHeaderLine(line))
            return Header::Local;
        // The field stands before the first chat line.
        if (QStringView(line).trimmed().startsWith(u"Channel ID:") || ChatLine::split(line))
            return Header::Other;
    }
    return head.full ? Header::Other : Header::Unfinished;
}

void LocalLogFollower::findNewestLogs(const DirectoryListing &listing, const QDateTime &downtime)
{
    directory = listing.directory();
    QStringList logs;
    unfinishedHeaders.clear();
    // Stamps of one width sort as the times they name, so that no time is made of every name; one
    // that names no real time may have its header looked at once.
    const QString since = downtime.toUTC().toString(u"yyyyMMdd_HHmmss");
    for (const QString &name : listing.fileNames()) {
        const std::optional<ChatLogDirectory::LogName> log
                = ChatLogDirectory::logName(name, ChatLogDirectory::Names::OldNamesToo);
        if (!log)
            continue;
        if (ClientWords::isLocalChannel(log->channel)) {
            logs.append(name);
            continue;
        }
        // Only a session of the game's day can still say where a character is; the old names
        // are of sessions long ended.
        if (log->character.isEmpty() || log->stamp < since)
            continue;
        auto known = localByHeader.constFind(name);
        if (known == localByHeader.cend()) {
            const Header header = headerOf(directory + u'/' + name);
            if (header == Header::Unfinished) {
                unfinishedHeaders.insert(name);
                continue;
            }
            known = localByHeader.insert(name, header == Header::Local);
        }
        if (*known)
            logs.append(name);
    }
    const QList<ChatLogDirectory::CharacterLog> newest
            = ChatLogDirectory::newestOfEachCharacter(logs, ChatLogDirectory::Names::OldNamesToo);
    // A character whose logs are all gone has no location.
    for (auto it = characters.begin(); it != characters.end();) {
        const bool kept = std::any_of(newest.cbegin(), newest.cend(),
                                      [&](const auto &log) { return log.character == it->first; });
        if (kept) {
            ++it;
            continue;
        }
        tell(it->second, QString());
        it = characters.erase(it);
    }
    for (const ChatLogDirectory::CharacterLog &log : newest) {
        Character &character = characters[log.character];
        if (character.fileName == log.fileName)
            continue;
        // A new session's log: read afresh; the old location stands until it has been read.
        character.fileName = log.fileName;
        character.started = log.started;
        character.nameTried = false;
        character.ended = false;
        character.failed = false;
        character.search.reset();
    }
}

void LocalLogFollower::poll(const DirectoryListing &listing, const QDateTime &now)
{
    const QDateTime downtime = GameTime::lastDowntime(now);
    // A header written since the last look may make a log a Local one.
    const bool headerWritten = std::any_of(
            unfinishedHeaders.cbegin(), unfinishedHeaders.cend(), [&](const QString &name) {
                return headerOf(directory + u'/' + name) != Header::Unfinished;
            });
    if (listing.generation() != listingSeen || listing.directory() != directory
        || downtime != downtimeSeen || headerWritten) {
        listingSeen = listing.generation();
        downtimeSeen = downtime;
        findNewestLogs(listing, downtime);
    }
    for (auto &[id, character] : characters) {
        if (character.ended)
            continue;
        const QString path = directory + u'/' + character.fileName;
        const bool sessionEnded = character.started < downtime;
        if (character.name.isEmpty() || !character.nameTried) {
            if (!readName(character, path) && !sessionEnded)
                continue;
        }
        if (sessionEnded) {
            character.ended = true;
            character.search.reset();
            tell(character, QString());
            continue;
        }
        follow(character, path);
    }
    if (isSearching() && !searchTimer.isActive())
        searchTimer.start();
}

bool LocalLogFollower::open(Character &character, QFile &file)
{
    if (!SharedFile::openForReading(file)) {
        if (!character.failed)
            emit fileFailed(file.fileName());
        character.failed = true;
        return false;
    }
    character.failed = false;
    return true;
}

bool LocalLogFollower::readName(Character &character, const QString &path)
{
    QFile file(path);
    if (!open(character, file))
        return false;
    character.nameTried = true;
    const Head head = headOf(file);
    for (const QString &line : head.lines) {
        const QStringView field = QStringView(line).trimmed();
        if (field.startsWith(u"Listener:")) {
            const QString name = field.sliced(9).trimmed().toString();
            if (name.isEmpty())
                break;
            const bool known = character.name == name;
            // Under the old names without an id, a newer log may be another character's: where
            // the first one is, is no longer known.
            if (!known)
                tell(character, QString());
            character.name = name;
            if (!known)
                emit characterFound(name);
            return true;
        }
    }
    // A header still being written is read again at the next poll; a log without one, never.
    character.nameTried = head.full;
    if (character.nameTried)
        character.ended = true;
    return false;
}

void LocalLogFollower::follow(Character &character, const QString &path)
{
    auto file = std::make_shared<QFile>(path);
    if (!open(character, *file))
        return;
    if (!tail.position(path)) {
        // Met for the first time: the tail takes it from its end on, the search what lies before.
        const ChatLogText::Mark mark = ChatLogText::markOf(file->peek(3));
        tail.read(path, file);
        auto search = std::make_unique<Search>();
        search->file = file;
        search->encoding = mark.encoding;
        search->start = mark.complete ? mark.size : 0;
        search->position = qMax(search->start, tail.position(path).value_or(0));
        character.search = std::move(search);
        return;
    }
    ChatLogTail::Read read = tail.read(path, std::move(file));
    std::optional<QString> entered;
    while (!read.isEmpty()) {
        for (const QString &line : read.takeSlice(ChatLogTail::defaultPieceSize).lines) {
            if (std::optional<QString> system = enteredSystem(line))
                entered = system;
        }
    }
    if (entered) {
        character.search.reset();
        tell(character, *entered);
    }
}

void LocalLogFollower::tell(const Character &character, const QString &system)
{
    if (!character.name.isEmpty())
        emit locationRead(character.name, system);
}

bool LocalLogFollower::isSearching() const
{
    return std::any_of(characters.cbegin(), characters.cend(),
                       [](const auto &entry) { return entry.second.search != nullptr; });
}

void LocalLogFollower::continueSearches()
{
    QElapsedTimer turn;
    turn.start();
    bool searching = true;
    while (searching && turn.nsecsElapsed() < searchTurnNs) {
        searching = false;
        for (auto &[id, character] : characters) {
            if (!character.search)
                continue;
            if (const std::optional<QString> system = character.search->step(sliceSize)) {
                character.search.reset();
                tell(character, *system);
            } else {
                searching = true;
            }
        }
    }
    if (searching)
        searchTimer.start();
}
