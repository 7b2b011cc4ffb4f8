// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/gameprefixes.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <algorithm>

namespace GamePrefixes {

Places Places::of(const QString &home, const QProcessEnvironment &environment)
{
    const QString dataHome = environment.value(QStringLiteral("XDG_DATA_HOME"));
    return {home, dataHome.isEmpty() ? home + QStringLiteral("/.local/share") : dataHome,
            environment.value(QStringLiteral("WINEPREFIX"))};
}

// The folders matching a pattern of fixed depth, each '*' one folder level, in listing order.
static QStringList expand(const QString &pattern)
{
    const QStringList parts = pattern.split(u'/');
    // The first part is the root: empty for "/", or a drive such as "C:".
    QStringList found{parts.first()};
    for (const QString &part : parts.sliced(1)) {
        QStringList next;
        for (const QString &base : std::as_const(found)) {
            if (part == u'*') {
                for (const QString &name :
                     QDir(base.isEmpty() ? QStringLiteral("/") : base)
                             .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
                    next.append(base + u'/' + name);
            } else {
                next.append(base + u'/' + part);
            }
        }
        found = next;
    }
    found.removeIf([](const QString &folder) { return !QFileInfo(folder).isDir(); });
    return found;
}

QStringList libraryFolders(QByteArrayView vdf)
{
    // Steam's text format: quoted strings, with \\ and \" as escapes, paired as key and value or
    // key and block in braces; // begins a comment.
    QStringList folders;
    int depth = 0;
    QByteArray key;
    bool haveKey = false;
    for (qsizetype i = 0; i < vdf.size(); ++i) {
        const char c = vdf[i];
        if (c == '{' || c == '}') {
            depth += c == '{' ? 1 : -1;
            haveKey = false;
        } else if (c == '/' && i + 1 < vdf.size() && vdf[i + 1] == '/') {
            while (i < vdf.size() && vdf[i] != '\n')
                ++i;
        } else if (c == '"') {
            QByteArray text;
            for (++i; i < vdf.size() && vdf[i] != '"'; ++i) {
                if (vdf[i] == '\\' && i + 1 < vdf.size())
                    ++i;
                text += vdf[i];
            }
            if (!haveKey) {
                key = text;
                haveKey = true;
                continue;
            }
            haveKey = false;
            // A library's block in the root, or, in the older form, a number in the root.
            const bool number = !key.isEmpty() && std::all_of(key.cbegin(), key.cend(), [](char d) {
                return d >= '0' && d <= '9';
            });
            if ((depth == 2 && key == "path") || (depth == 1 && number))
                folders.append(QString::fromUtf8(text));
        }
    }
    return folders;
}

QStringList chatLogFolders(const Places &places)
{
    const QString &home = places.home;
    QStringList libraries;
    for (const QString &steam :
         {places.dataHome + QStringLiteral("/Steam"), home + QStringLiteral("/.steam/steam"),
          home + QStringLiteral("/.var/app/com.valvesoftware.Steam/.local/share/Steam")}) {
        if (!QFileInfo(steam).isDir())
            continue;
        libraries.append(steam);
        QFile list(steam + QStringLiteral("/steamapps/libraryfolders.vdf"));
        if (list.open(QIODevice::ReadOnly))
            libraries += libraryFolders(list.readAll());
    }
    QStringList prefixes;
    for (const QString &library : std::as_const(libraries))
        prefixes += expand(library + QStringLiteral("/steamapps/compatdata/*/pfx"));
    prefixes += expand(places.winePrefix.isEmpty() ? home + QStringLiteral("/.wine")
                                                   : places.winePrefix);
    prefixes += expand(home + QStringLiteral("/Games/*"));
    prefixes += expand(places.dataHome + QStringLiteral("/bottles/bottles/*"));
    prefixes += expand(home + QStringLiteral("/.var/app/*/data/*"));
    prefixes += expand(home + QStringLiteral("/.var/app/*/data/*/*"));

    QStringList folders;
    for (const QString &prefix : std::as_const(prefixes)) {
        for (const QString &documents :
             {QStringLiteral("Documents"), QStringLiteral("My Documents")}) {
            folders += expand(prefix + QStringLiteral("/drive_c/users/*/") + documents
                              + QStringLiteral("/EVE/logs/Chatlogs"));
        }
    }
    return folders;
}

// When the newest file of the folder was last written; invalid for a folder without files.
static QDateTime newestFileWritten(const QString &folder)
{
    QDateTime newest;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QDateTime written = it.fileInfo().lastModified();
        if (!newest.isValid() || written > newest)
            newest = written;
    }
    return newest;
}

QString newestWritten(const QStringList &folders)
{
    // With nothing to compare, no file needs looking at: a folder of tens of thousands of logs
    // would otherwise cost the start a stat of each.
    if (folders.size() == 1)
        return folders.first();
    QString best;
    QDateTime bestWritten;
    for (const QString &folder : folders) {
        const QDateTime written = newestFileWritten(folder);
        if (best.isEmpty()
            || (written.isValid() && (!bestWritten.isValid() || written > bestWritten))) {
            best = folder;
            bestWritten = written;
        }
    }
    return best;
}

} // namespace GamePrefixes
