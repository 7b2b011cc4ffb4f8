// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef CHARACTERLOCATIONS_H
#define CHARACTERLOCATIONS_H

#include "intel/locations.h"
#include "logs/chatlogtail.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

class DirectoryListing;

// Where the player's characters are, from the game's Local logs in the chat-log directory:
// "Local_<yyyyMMdd>_<HHmmss>_<character id>.txt", whose header's "Listener:" names the character,
// and which gains a line "EVE System > Channel changed to Local : <system>" at every system
// entered.
//
// Its rules:
// - A character is a character id of the file names; the older names without one count as one
//   character. Its newest Local log (the latest time in the name) is the one read, and names it.
// - Its location is the system of the last such line of that log. A log started before the last
//   daily downtime (11:00 UTC; the names' times are UTC) is of a session that has ended: no
//   location; nor has a character whose logs are all gone. Until a newer log has been read, the
//   location that the older one gave stands, but for a newer log of the old names whose Listener
//   is another character: the first one's location is unknown from then on.
// - Also taken: a "*" after the name, the full-width colon, and the German client's two wordings,
//   "Kanal gewechselt zu Lokal (local) : <system>" and "Chatkanal geändert zu Lokal: <system>";
//   sent by the game (ChatLine::isGameSender), so that a player cannot move a character by typing
//   the line; a line of over 1,024 characters is chat.
// - A log met for the first time is read backwards from its end for its last such line, a slice
//   at a time in turns of the event loop, so that a log of any size keeps the window answering
//   and costs what lies after that line. From then on every poll reads what is new in it, each
//   line once, through a ChatLogTail; such a line wins over what the backward read still looks
//   for.
// - locationChanged() tells every change, with an empty system for a location no longer known;
//   characterFound() every character once its name is read; fileFailed() a log that does not
//   open, once until it opens again.
class CharacterLocations : public QObject
{
    Q_OBJECT

public:
    // A backward read takes this many bytes of its log at a time (two at the least).
    static constexpr qint64 defaultSliceSize = 256 * 1024;

    explicit CharacterLocations(QObject *parent = nullptr, qint64 sliceSize = defaultSliceSize);
    ~CharacterLocations() override;

    // Follows the Local logs of the listing's directory as of now: which is each character's
    // newest, whose session has ended, and what is new in them. Cheap when nothing changed.
    void poll(const DirectoryListing &listing, const QDateTime &now);

    // What the logs say of the characters whose location they know, by name; intel goes by
    // Locations, which lays the locations set by hand over it.
    QList<Locations::Location> locations() const;
    // Whether a backward read is still going on.
    bool isSearching() const;

    // The system that a Local log's line says its character entered; none for another line.
    static std::optional<QString> enteredSystem(QStringView line);
    // The newest daily downtime at or before now.
    static QDateTime lastDowntime(const QDateTime &now);

signals:
    void characterFound(const QString &name);
    void locationChanged(const QString &character, const QString &system);
    void fileFailed(const QString &path);

private:
    struct Search;
    struct Character
    {
        QString fileName;
        QDateTime started; // the time in the log's name, UTC
        QString name;
        QString system;
        bool nameTried = false;
        bool ended = false;
        bool failed = false;
        std::unique_ptr<Search> search;
    };

    void findNewestLogs(const DirectoryListing &listing);
    bool readName(Character &character, const QString &path);
    void follow(Character &character, const QString &path);
    void setSystem(Character &character, const QString &system);
    void continueSearches();

    qint64 sliceSize;
    QString directory;
    quint64 listingSeen = 0;
    // Character id (empty for the old names) to what is known of it.
    std::map<QString, Character> characters;
    QMap<QString, qint64> positions;
    ChatLogTail tail{positions};
    QTimer searchTimer;
};

#endif // CHARACTERLOCATIONS_H
