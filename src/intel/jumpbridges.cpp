// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/jumpbridges.h"
#include "intel/intelwords.h"
#include "intel/starmap.h"
#include "intel/systemnamefinder.h"

#include <QRegularExpression>

#include <optional>

// Where the line's first separator begins, and its length; none for a line without one.
static std::optional<std::pair<qsizetype, qsizetype>> separatorIn(QStringView text)
{
    // Longest first, so that "-->" is not taken for "->".
    static constexpr QStringView separators[] = {u"<->", u"-->", u"->", u"<>", u"\u00bb", u"="};
    std::optional<std::pair<qsizetype, qsizetype>> first;
    for (const QStringView separator : separators) {
        const qsizetype at = text.indexOf(separator);
        if (at >= 0 && (!first || at < first->first))
            first = std::make_pair(at, separator.size());
    }
    return first;
}

JumpBridges JumpBridges::parse(QStringView list, const StarMap &map)
{
    // Whole names alone: no short forms, and no word is taken for chatter in a list of bridges.
    const IntelWords words{WordList(), WordList()};
    const SystemNameFinder finder(map, words);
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
        int from = -1;
        int to = -1;
        if (const auto separator = separatorIn(text)) {
            const QList<SystemNameFinder::Mention> before
                    = finder.find(QStringView(text).first(separator->first));
            const QList<SystemNameFinder::Mention> after
                    = finder.find(QStringView(text).sliced(separator->first + separator->second));
            if (!before.isEmpty() && !after.isEmpty()) {
                from = before.last().system;
                to = after.first().system;
            }
        } else if (const QList<SystemNameFinder::Mention> systems = finder.find(text);
                   systems.size() >= 2) {
            from = systems[0].system;
            to = systems[1].system;
        }
        if (from < 0 || from == to)
            parsed.skipped.append({number, line.toString()});
        else
            parsed.bridges.append({from, to});
    }
    return parsed;
}
