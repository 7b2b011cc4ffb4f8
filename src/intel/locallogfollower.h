// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef LOCALLOGFOLLOWER_H
#define LOCALLOGFOLLOWER_H

#include "logs/chatlogtail.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QFile;
QT_END_NAMESPACE

class DirectoryListing;

// Follows the game's Local logs in the chat-log directory and tells what each says of where its
// character is: a Local log's header names the character ("Listener:"), and the game writes a
// line into it at every system entered, in the client's language (ClientWords).
//
// Its rules:
// - A Local log is a log of the Local channel under its name in any client's language ("Local_",
//   "Lokal_", ...), or, for a log started since the last daily downtime, one whose header says
//   "Channel ID: local", whatever its name.
// - A character is a character id of the file names; the older names without one count as one
//   character. Its newest Local log (the latest time in the name) is the one read, and names it.
// - Its location is the system of the last such line of that log. A log started before the last
//   daily downtime (GameTime::lastDowntime()) is of a session that has ended: no location; nor
//   has a character whose logs are all gone. Until a newer log has been read, the location that
//   the older one gave stands, but for a newer log of the old names whose Listener is another
//   character: the first one's location is unknown from then on.
// - Such a line counts only from the game (ClientWords::isGameSender), so that a player cannot
//   move a character by typing it; a line of over 1,024 characters is chat.
// - A log met for the first time is read backwards from its end for its last such line, a slice
//   at a time in turns of the event loop, so that a log of any size keeps the window answering
//   and costs what lies after that line. From then on every poll reads what is new in it, each
//   line once, through a ChatLogTail; such a line wins over what the backward read still looks
//   for.
// - characterFound() tells every character once its name is read; locationRead() what a log
//   says of its character's location, an empty system for none, each time it is read (the same
//   again too); fileFailed() a log that does not open, once until it opens again.
class LocalLogFollower : public QObject
{
    Q_OBJECT

public:
    // A backward read takes this many bytes of its log at a time (two at the least).
    static constexpr qint64 defaultSliceSize = 256 * 1024;

    explicit LocalLogFollower(QObject *parent = nullptr, qint64 sliceSize = defaultSliceSize);
    ~LocalLogFollower() override;

    // Follows the Local logs of the listing's directory as of now: which is each character's
    // newest, whose session has ended, and what is new in them. Cheap when nothing changed.
    void poll(const DirectoryListing &listing, const QDateTime &now);

    // Whether a backward read is still going on.
    bool isSearching() const;

    // The system that a Local log's line says its character entered; none for another line.
    static std::optional<QString> enteredSystem(QStringView line);

signals:
    void characterFound(const QString &name);
    void locationRead(const QString &character, const QString &system);
    void fileFailed(const QString &path);

private:
    struct Search;
    struct Character
    {
        QString fileName;
        QDateTime started; // the time in the log's name, UTC
        QString name;
        bool nameTried = false;
        bool ended = false;
        bool failed = false;
        std::unique_ptr<Search> search;
    };
    enum class Header { Local, Other, Unfinished };

    void findNewestLogs(const DirectoryListing &listing, const QDateTime &downtime);
    Header headerOf(const QString &path) const;
    // Opens the character's log, and tells fileFailed() of one that does not open.
    bool open(Character &character, QFile &file);
    bool readName(Character &character, const QString &path);
    void follow(Character &character, const QString &path);
    void tell(const Character &character, const QString &system);
    void continueSearches();

    qint64 sliceSize;
    QString directory;
    quint64 listingSeen = 0;
    QDateTime downtimeSeen;
    // Character id (empty for the old names) to what is known of it.
    std::map<QString, Character> characters;
    // The logs of other names that their header shows to be Local logs, and those whose header was
    // not written yet, which each poll looks at again.
    QHash<QString, bool> localByHeader;
    QSet<QString> unfinishedHeaders;
    ChatLogTail tail;
    QTimer searchTimer;
};

#endif // LOCALLOGFOLLOWER_H
