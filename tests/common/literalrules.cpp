// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "literalrules.h"

#include <QDateTime>
#include <QRegularExpression>

namespace LiteralRules {

// Works out channel names, newest logs and alert hits from the bare text, keeping nothing between
// calls but one compiled pattern. The tail of date, time and number is cut off, so
// Local_20240315_184502_1111.txt gives Local; a name without such a tail comes back whole.
QString channelName(const QString &fileName)
{
    static const QRegularExpression tail(QStringLiteral("_\\d{8}_\\d{6}_\\d+\\.txt$"));
    const QRegularExpressionMatch match = tail.match(fileName);
    return match.hasMatch() ? fileName.left(match.capturedStart(0)) : fileName;
}

QString newestLogFile(const QStringList &fileNames, const QString &channel)
{
    // Escaped, so that a dot or bracket in the channel's name matches only itself.
    const QRegularExpression pattern(u'^' + QRegularExpression::escape(channel)
                                     + QStringLiteral("_(\\d{8})_(\\d{6})_\\d+\\.txt$"));
    QString bestName;
    QDateTime bestStamp;
    for (const QString &name : fileNames) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QDateTime stamp = QDateTime::fromString(match.captured(1) + match.captured(2),
                                                      QStringLiteral("yyyyMMddHHmmss"));
        // A later stamp alone replaces a valid one, so of two equal stamps the first in the list
        // stays.
        if (!bestStamp.isValid() || stamp > bestStamp) {
            bestStamp = stamp;
            bestName = name;
        }
    }
    return bestName;
}

QList<qsizetype> alertHits(const QStringList &entries, const QString &line)
{
    QList<qsizetype> hits;
    for (qsizetype row = 0; row < entries.size(); ++row) {
        // Empty parts are kept, so first() has an element even for an empty entry.
        const QString keyword = entries.at(row).split(u':', Qt::KeepEmptyParts).first();
        if (line.indexOf(keyword, 0, Qt::CaseInsensitive) >= 0)
            hits.append(row);
    }
    return hits;
}

} // namespace LiteralRules
