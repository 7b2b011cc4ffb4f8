// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/jumpbridgefile.h"
#include "intel/jumpbridges.h"
#include "intel/starmap.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

// Keeps the map's bridges in step with one file by comparing stamps. check() calls read() only
// when the stamp differs from lastRead, and read() replaces the whole set of bridges. setPath()
// and forget() both clear lastRead, so the next check() reads an existing file again, changed or
// not.
JumpBridgeFile::JumpBridgeFile(StarMap &map, QObject *parent)
    : QObject(parent)
    , map(map)
{ }

void JumpBridgeFile::setPath(const QString &path)
{
    file = path;
    lastRead.reset();
}

void JumpBridgeFile::check()
{
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    const Stamp stamp{info.exists(), info.size(), info.lastModified()};
    // An empty lastRead equals no stamp, so a file that exists is read at the first look.
    if (lastRead == stamp || (!lastRead && !stamp.exists))
        return;
    read(stamp);
}

void JumpBridgeFile::forget()
{
    // Has to be taken before the reset below, which wipes the answer.
    const bool hadBridges = lastRead && lastRead->exists;
    lastRead.reset();
    map.setJumpBridges({});
    if (hadBridges)
        emit changed();
}

void JumpBridgeFile::read(const Stamp &stamp)
{
    const bool wasRead = lastRead && lastRead->exists;
    // Stored before the file is opened, so that a failure is not repeated at each check().
    lastRead = stamp;
    QList<std::pair<int, int>> bridges;
    QFile list(file);
    if (!stamp.exists) {
        if (wasRead)
            emit message(QStringLiteral("Jump bridges: none, %1 is gone").arg(file));
    } else if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        emit message(QStringLiteral("Failed to open jump bridge file: ") + file);
    } else {
        // UTF-8, or UTF-16 with its byte-order mark, as alert.list.
        const JumpBridges parsed = JumpBridges::parse(QTextStream(&list).readAll(), map);
        for (const JumpBridges::SkippedLine &line : parsed.skipped) {
            emit message(QStringLiteral("Skipped line %1 of %2: %3")
                                 .arg(line.number)
                                 .arg(file, line.text));
        }
        for (const JumpBridges::Bridge &bridge : parsed.bridges)
            bridges.append({bridge.from, bridge.to});
        emit message(QStringLiteral("Jump bridges: %1 from %2").arg(bridges.size()).arg(file));
    }
    // Still empty when the file is gone or did not open, which clears the map's bridges.
    map.setJumpBridges(bridges);
    emit changed();
}
