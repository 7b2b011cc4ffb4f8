// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef GAMEPREFIXES_H
#define GAMEPREFIXES_H

#include <QByteArrayView>
#include <QString>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QProcessEnvironment;
QT_END_NAMESPACE

// The chat-log folders of the game where it runs in a compatibility layer's prefix, as on Linux:
// Steam's Proton, Wine, Lutris, Bottles or a Flatpak. The places and the environment that the
// search reads are given to it, never taken from the process.
//
// Its rules:
// - The prefixes, in this order, each at its layer's known depth only, with no walk: Proton's
//   steamapps/compatdata/*/pfx in each Steam library (<data>/Steam, ~/.steam/steam, Steam's
//   Flatpak ~/.var/app/com.valvesoftware.Steam/.local/share/Steam, and the libraries that their
//   steamapps/libraryfolders.vdf lists); Wine's $WINEPREFIX, else ~/.wine; Lutris' ~/Games/*;
//   Bottles' <data>/bottles/bottles/*; and a Flatpak game's ~/.var/app/*/data/* and one folder
//   deeper. <data> is $XDG_DATA_HOME, else ~/.local/share. In each prefix the folder is
//   drive_c/users/*/Documents (or "My Documents")/EVE/logs/Chatlogs.
// - Of the folders found, the one whose newest log file was written last wins, the first in that
//   order on a tie: a folder's own time changes when a file is made or deleted, not when the game
//   appends to today's log. A folder without files loses to every other.
// - libraryfolders.vdf names a library as "path" "<folder>" in the library's block, or, in its
//   older form, as "<number>" "<folder>"; Steam escapes a backslash as \\ and a quote as \".
namespace GamePrefixes {

struct Places
{
    QString home;
    QString dataHome;
    QString winePrefix; // empty where WINEPREFIX is not set

    // The places of a user with this home and environment.
    static Places of(const QString &home, const QProcessEnvironment &environment);
};

// Every chat-log folder of the prefixes there are, in the order of the rules.
QStringList chatLogFolders(const Places &places);
// The folder among folders that the rules pick, or an empty string when there are none.
QString newestWritten(const QStringList &folders);
// The libraries that a libraryfolders.vdf names.
QStringList libraryFolders(QByteArrayView vdf);

} // namespace GamePrefixes

#endif // GAMEPREFIXES_H
