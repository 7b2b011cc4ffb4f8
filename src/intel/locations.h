// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef LOCATIONS_H
#define LOCATIONS_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class StarMap;

// Where the player's characters are: what their Local logs say (LocalLogFollower), with the
// locations set by hand laid over it. The one store of locations, from which the reach, the
// alerts and the map derive theirs.
//
// Its rules:
// - A character is known once its Local log names it (logNames()), or once it is placed by hand.
//   Its location is what its log says (logSays()), unless one was set for it by hand since
//   (setByHand()): that stands until its log names a system; that the log knows none does not end
//   it.
// - While no character is known, a location can be set by hand for standIn ("me"), which stands for
//   the player. It ends when the logs name a character: its location passes to that character, as
//   set by hand.
// - Every change is told by locationChanged(), with an empty system for a location no longer
//   known, and by message(): "Location: <character> in <system>", with ", not on the map" for a
//   system that the map does not know and ", set by hand" for one set by hand, or "Location:
//   <character> unknown". A stand-in that passes to a character is told as that character's.
// - followedSystem() is the system of the character whose location on the map changed last: a
//   system off the map (a wormhole) leaves it as it was; a location no longer known moves it to
//   another located character's, if there is one, or to -1.
class Locations : public QObject
{
    Q_OBJECT

public:
    struct Location
    {
        QString character;
        QString system;
        // The system's index in the map, or -1 for a system that the map does not know.
        int index = -1;
    };

    static const QString standIn;

    // The map must outlive it.
    explicit Locations(const StarMap &map, QObject *parent = nullptr);

    void logNames(const QString &character);
    // The system that the character's Local log names, or an empty one for none.
    void logSays(const QString &character, const QString &system);
    void setByHand(const QString &character, const QString &system);
    // Forgets every character and location, telling nothing.
    void clear();

    // The known locations, by character.
    QList<Location> all() const;
    // The character's location, or none.
    std::optional<Location> of(const QString &character) const;
    // How many characters have a location, on the map or not.
    int count() const { return int(located.size()); }
    // The characters a location can be set for by hand: every one known, by name, or the stand-in
    // while none is.
    QStringList placeable() const;
    int followedSystem() const { return followed; }
    // Every known location, by character: "Ivo Renn: Amarr · Kara Voss: Jita"; empty for none.
    QString text() const;

signals:
    void message(const QString &text);
    void locationChanged(const QString &character, const QString &system);

private:
    struct Place
    {
        QString system;
        bool byHand = false;
        int index = -1;
    };

    void set(const QString &character, Place place);

    const StarMap &map;
    QHash<QString, Place> located;
    // The characters the logs named or that were placed by hand, in the order they came.
    QStringList named;
    QString followedCharacter;
    int followed = -1;
};

#endif // LOCATIONS_H
