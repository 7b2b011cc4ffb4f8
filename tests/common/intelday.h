// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef INTELDAY_H
#define INTELDAY_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A compressed day of an intel channel, of the tests' own making, and what a player should hear
// of it. What is heard is worked out here and not by the program's units: from its own reading of
// the map's table, its own distances over gates and jump bridges, and the rules of distance alerts
// as the README states them (the common words, the ships' names and the map are read as data).
//
// Three characters in three parts of the map (Molden Heath, Delve, beside Amarr in Domain) watch
// one channel. Each step of the day, which the program takes in one poll, brings some lines:
// reports in every form scouts use, near and far, repeated at once and after a jump towards them,
// beside a clear of another system (after a comma, a slash, a bar, a dash or "and") and after a
// system heard a moment ago, asked after their count, typed in part on a Russian keyboard, a name
// that is a word before a comma and its count, a ship whose name holds a system's, clears,
// questions, the characters' own lines, the game's lines, and chatter full of ordinary words that
// begin or are names of systems in range. On the way, characters jump, one client restarts (new
// Local and channel logs), and the range is changed once. The channel's file holds an hour of old
// reports when it is added, and jumpbridges.txt two bridges of Delve.
//
// What is heard is each alert whole, with what was seen, the alerts of a step nearest first. It
// does not hang on how fast the day is played: a system is reported again at no nearer a distance
// only within a few steps of when it was last heard, far less than the minute in which it is not
// said again.
namespace IntelDay {

// Bytes added to a file of the chat-log folder, which is made if it is missing.
struct FileWrite
{
    QString fileName;
    QByteArray bytes;
};

struct Step
{
    QList<FileWrite> writes;
    // The range chosen at this step, after the writes; unchanged when it is none.
    int range = noChange;
    // The lines that the step adds to the channel's newest file, and what is heard of them.
    int lines = 0;
    QStringList heard;

    static constexpr int noChange = -2;
};

// How many lines of each kind the day holds.
struct Tally
{
    int reportsNear = 0;
    int reportsFar = 0;
    int shortForms = 0;
    int severalSystems = 0;
    int gates = 0;
    int repeats = 0;
    // Reports heard again at once as the system is nearer than when it was last heard.
    int nearerAgain = 0;
    int clears = 0;
    // Reports with another system cleared in the same line.
    int clearsBeside = 0;
    // Reports dragged from the game, with a pilot and a ship.
    int dragged = 0;
    // Reports heard of a farther system, as the nearer one that the line names first was heard a
    // moment ago.
    int hushedBeside = 0;
    // Reports with another system cleared, parted by "/", " | ", " - " or "and".
    int partedOtherwise = 0;
    // Reports that ask after their count: "Urlen those +5 do we know what ships?".
    int askedAfterCount = 0;
    // Clears and names typed in part on a Russian keyboard: "сlr", "СДК", "Sоbaseki".
    int cyrillic = 0;
    // A name that is a common word, then a comma and what was seen there: "Half, 4 neuts"; or
    // such a name spoken to before a report: "Jan, Urlen +5".
    int wordNameComma = 0;
    // A ship whose name holds a system's: "Amarr Shuttle  Sobaseki  Petra Vance".
    int shipHoldsSystem = 0;
    // Counts typed "7+" or "+ 5".
    int plusCounts = 0;
    int questions = 0;
    int ownLines = 0;
    int gameLines = 0;
    int chatter = 0;
    int jumps = 0;
};

struct Day
{
    QString channel;
    // Written before the program starts: the Local logs, and the channel's file with its history.
    QList<FileWrite> start;
    // The lines of history in the channel's file, none of which is heard.
    int historyLines = 0;
    QByteArray jumpBridges;
    int startRange = 0;
    QStringList characters;
    QList<Step> steps;
    Tally tally;
    // Why the day could not be made, or an empty text.
    QString error;
};

// A day of that many steps (at least 100), the characters' sessions starting at sessionStart.
Day make(int steps, const QDateTime &sessionStart);

} // namespace IntelDay

#endif // INTELDAY_H
