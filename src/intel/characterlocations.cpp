// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/characterlocations.h"
#include "logs/chatline.h"
#include "logs/chatlogdirectory.h"
#include "logs/chatlogtext.h"
#include "logs/directorylisting.h"
#include "logs/sharedfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimeZone>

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

// The client's English, and the German client's two wordings.
static constexpr QStringView changedTo[]
        = {u"Channel changed to Local", u"Kanal gewechselt zu Lokal (local)",
           u"Chatkanal ge\u00e4ndert zu Lokal"};

// Reads a log backwards for its last line that names the system entered, a slice at a time.
struct CharacterLocations::Search
{
    std::shared_ptr<QFile> file;
    Encoding encoding = Encoding::Utf8;
    QList<QByteArray> markers;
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

std::optional<QString> CharacterLocations::Search::lastIn(QByteArrayView lines) const
{
    const int unit = ChatLogText::unitSize(encoding);
    qint64 limit = lines.size();
    while (limit > 0) {
        qint64 at = -1;
        for (const QByteArray &marker : markers) {
            qint64 found = lines.first(limit).lastIndexOf(marker);
            while (found >= 0 && found % unit != 0)
                found = found > 0 ? lines.first(found).lastIndexOf(marker) : -1;
            at = qMax(at, found);
        }
        if (at < 0)
            return std::nullopt;
        const qint64 lineStart = ChatLogText::afterLastLineFeed(lines.first(at), encoding);
        const qint64 lineEnd = ChatLogText::afterFirstLineFeed(lines.sliced(at), encoding);
        const QByteArrayView line = lines.sliced(lineStart).first(
                lineEnd > 0 ? at + lineEnd - lineStart : lines.size() - lineStart);
        const QStringList decoded = ChatLogText::linesOf(line, encoding);
        if (!decoded.isEmpty()) {
            if (std::optional<QString> system = enteredSystem(decoded.first()))
                return system;
        }
        limit = lineStart;
    }
    return std::nullopt;
}

std::optional<QString> CharacterLocations::Search::step(qint64 sliceSize)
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

CharacterLocations::CharacterLocations(QObject *parent, qint64 sliceSize)
    : QObject(parent)
    , sliceSize(qMax(sliceSize, qint64(2)))
{
    searchTimer.setSingleShot(true);
    searchTimer.setInterval(0);
    connect(&searchTimer, &QTimer::timeout, this, &CharacterLocations::continueSearches);
}

CharacterLocations::~CharacterLocations() = default;

std::optional<QString> CharacterLocations::enteredSystem(QStringView line)
{
    if (line.size() > longestLocationLine)
        return std::nullopt;
    const std::optional<ChatLine::Parts> parts = ChatLine::split(line);
    if (!parts || !ChatLine::isGameSender(parts->sender))
        return std::nullopt;
    for (const QStringView prefix : changedTo) {
        if (!parts->message.startsWith(prefix))
            continue;
        QStringView rest = parts->message.sliced(prefix.size()).trimmed();
        if (!rest.startsWith(u':') && !rest.startsWith(u'\uFF1A'))
            return std::nullopt;
        rest = rest.sliced(1).trimmed();
        if (rest.endsWith(u'*'))
            rest = rest.chopped(1).trimmed();
        if (rest.isEmpty())
            return std::nullopt;
        return rest.toString();
    }
    return std::nullopt;
}

QDateTime CharacterLocations::lastDowntime(const QDateTime &now)
{
    const QDateTime utc = now.toUTC();
    const QDateTime today(utc.date(), QTime(11, 0), QTimeZone::utc());
    return utc < today ? today.addDays(-1) : today;
}

// "Local_<yyyyMMdd>_<HHmmss>[_<character id>].txt": the character id (empty in the old names)
// and when the log was started; none for another name.
static std::optional<std::pair<QString, QDateTime>> localLog(QStringView name)
{
    static constexpr QStringView prefix = u"Local_";
    if (!name.startsWith(prefix) || !name.endsWith(u".txt"))
        return std::nullopt;
    const QStringView tail = name.sliced(prefix.size()).chopped(4);
    const QDateTime started = ChatLogDirectory::nameStamp(tail, 0);
    if (!started.isValid())
        return std::nullopt;
    QStringView id;
    if (tail.size() > 15) {
        id = tail.sliced(16);
        const bool number = !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        if (tail[15] != u'_' || !number)
            return std::nullopt;
    }
    return std::make_pair(id.toString(), started);
}

void CharacterLocations::findNewestLogs(const DirectoryListing &listing)
{
    directory = listing.directory();
    std::map<QString, std::pair<QString, QDateTime>> newest;
    for (const QString &name : listing.fileNames()) {
        const auto log = localLog(name);
        if (!log)
            continue;
        auto found = newest.find(log->first);
        if (found == newest.end())
            newest.emplace(log->first, std::make_pair(name, log->second));
        else if (log->second > found->second.second)
            found->second = {name, log->second};
    }
    // A character whose logs are all gone has no location.
    for (auto it = characters.begin(); it != characters.end();) {
        if (newest.count(it->first)) {
            ++it;
            continue;
        }
        setSystem(it->second, QString());
        it = characters.erase(it);
    }
    for (const auto &[id, log] : newest) {
        Character &character = characters[id];
        if (character.fileName == log.first)
            continue;
        // A new session's log: read afresh; the old location stands until it has been read.
        character.fileName = log.first;
        character.started = log.second;
        character.nameTried = false;
        character.ended = false;
        character.failed = false;
        character.search.reset();
    }
}

void CharacterLocations::poll(const DirectoryListing &listing, const QDateTime &now)
{
    if (listing.generation() != listingSeen || listing.directory() != directory) {
        listingSeen = listing.generation();
        findNewestLogs(listing);
    }
    const QDateTime downtime = lastDowntime(now);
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
            setSystem(character, QString());
            continue;
        }
        follow(character, path);
    }
    if (isSearching() && !searchTimer.isActive())
        searchTimer.start();
}

bool CharacterLocations::readName(Character &character, const QString &path)
{
    QFile file(path);
    if (!SharedFile::openForReading(file)) {
        if (!character.failed)
            emit fileFailed(path);
        character.failed = true;
        return false;
    }
    character.failed = false;
    character.nameTried = true;
    const QByteArray head = file.read(headerBytes);
    const ChatLogText::Mark mark = ChatLogText::markOf(head);
    const QByteArrayView bytes = QByteArrayView(head).sliced(mark.complete ? mark.size : 0);
    const qint64 complete = ChatLogText::completeLength(bytes, mark.encoding, false);
    for (const QString &line : ChatLogText::linesOf(bytes.first(complete), mark.encoding)) {
        const QStringView field = QStringView(line).trimmed();
        if (field.startsWith(u"Listener:")) {
            const QString name = field.sliced(9).trimmed().toString();
            if (name.isEmpty())
                break;
            const bool known = character.name == name;
            // Under the old names without an id, a newer log may be another character's: where
            // the first one is, is no longer known.
            if (!known)
                setSystem(character, QString());
            character.name = name;
            if (!known)
                emit characterFound(name);
            return true;
        }
    }
    // A header still being written is read again at the next poll; a log without one, never.
    character.nameTried = head.size() >= headerBytes;
    if (character.nameTried)
        character.ended = true;
    return false;
}

void CharacterLocations::follow(Character &character, const QString &path)
{
    auto file = std::make_shared<QFile>(path);
    if (!SharedFile::openForReading(*file)) {
        if (!character.failed)
            emit fileFailed(path);
        character.failed = true;
        return;
    }
    character.failed = false;
    if (!positions.contains(path)) {
        // Met for the first time: the tail takes it from its end on, the search what lies before.
        const ChatLogText::Mark mark = ChatLogText::markOf(file->peek(3));
        tail.read(path, file);
        auto search = std::make_unique<Search>();
        search->file = file;
        search->encoding = mark.encoding;
        search->start = mark.complete ? mark.size : 0;
        search->position = qMax(search->start, positions.value(path));
        for (const QStringView marker : changedTo)
            search->markers.append(ChatLogText::encode(marker, mark.encoding));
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
        setSystem(character, *entered);
    }
}

void CharacterLocations::setSystem(Character &character, const QString &system)
{
    if (character.system == system)
        return;
    character.system = system;
    emit locationChanged(character.name, system);
}

bool CharacterLocations::isSearching() const
{
    return std::any_of(characters.cbegin(), characters.cend(),
                       [](const auto &entry) { return entry.second.search != nullptr; });
}

void CharacterLocations::continueSearches()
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
                setSystem(character, *system);
            } else {
                searching = true;
            }
        }
    }
    if (searching)
        searchTimer.start();
}

QList<Locations::Location> CharacterLocations::locations() const
{
    QList<Locations::Location> known;
    for (const auto &[id, character] : characters) {
        if (!character.system.isEmpty())
            known.append({character.name, character.system});
    }
    std::sort(known.begin(), known.end(), [](const auto &a, const auto &b) {
        return a.character.compare(b.character, Qt::CaseInsensitive) < 0;
    });
    return known;
}
