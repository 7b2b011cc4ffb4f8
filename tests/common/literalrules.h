#ifndef LITERALRULES_H
#define LITERALRULES_H

#include <QString>
#include <QStringList>

// The file-name rules written out the long way, one regular expression per call, to hold the
// program's shortcuts to the same answers.
namespace LiteralRules {

QString channelName(const QString &fileName);
QString newestLogFile(const QStringList &fileNames, const QString &channel);

} // namespace LiteralRules

#endif // LITERALRULES_H
