// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef LITERALRULES_H
#define LITERALRULES_H

#include <QString>
#include <QStringList>

// The file-name and alert rules written out the long way (one regular expression per call, one
// split and search per alert entry) to hold the program's shortcuts to the same answers.
namespace LiteralRules {

QString channelName(const QString &fileName);
QString newestLogFile(const QStringList &fileNames, const QString &channel);
// The indexes of the entries whose keyword the line contains, in entry order.
QList<qsizetype> alertHits(const QStringList &entries, const QString &line);

} // namespace LiteralRules

#endif // LITERALRULES_H
