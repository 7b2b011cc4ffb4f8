// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/jumpbridges.h"
#include "intel/starmap.h"
#include "intel/systemnamefinder.h"
#include "intel/wordlist.h"

#include <QRegularExpression>

JumpBridges JumpBridges::parse(QStringView list, const StarMap &map)
{
    // Whole names alone: no short forms, and no word is taken for chatter in a list of bridges.
    const SystemNameFinder finder(map, WordList(), WordList());
    static const QRegularExpression planetAndMoon(QStringLiteral("@\\s*\\S*"));
    JumpBridges parsed;
    int number = 0;
    for (QStringView line : list.split(u'\n')) {
        ++number;
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype comment = line.indexOf(u'#');
        QString text = line.first(comment < 0 ? line.size() : comment).toString();
        text.replace(planetAndMoon, QStringLiteral(" "));
        if (text.trimmed().isEmpty())
            continue;
        const QList<SystemNameFinder::Mention> systems = finder.find(text);
        if (systems.size() < 2)
            parsed.skipped.append({number, line.toString()});
        else
            parsed.bridges.append({systems[0].system, systems[1].system});
    }
    return parsed;
}
