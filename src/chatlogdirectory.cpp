#include "chatlogdirectory.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ChatLogDirectory {

// \d without UseUnicodePropertiesOption is ASCII only, and the extension is case-sensitive.
static const QRegularExpression &tailPattern()
{
    static const QRegularExpression pattern(QStringLiteral("_(\\d{8})_(\\d{6})_\\d+\\.txt$"));
    return pattern;
}

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            + QStringLiteral("/EVE/logs/Chatlogs");
}

QStringList list(const QString &directory)
{
    return QDir(directory).entryList(QDir::Files, QDir::NoSort);
}

QString channelName(const QString &fileName)
{
    const QRegularExpressionMatch match = tailPattern().match(fileName);
    return match.hasMatch() ? fileName.left(match.capturedStart(0)) : fileName;
}

QString newestLogFile(const QStringList &fileNames, const QString &channel)
{
    QString bestName;
    QDateTime bestStamp;
    for (const QString &name : fileNames) {
        // A tail can stand at one place in a name at most, so a name belongs to the channel
        // exactly when the tail starts right after the channel name.
        if (!name.startsWith(channel))
            continue;
        const QRegularExpressionMatch match
                = tailPattern().match(name, channel.size(), QRegularExpression::NormalMatch,
                                      QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            continue;
        const QDateTime stamp = QDateTime::fromString(match.captured(1) + match.captured(2),
                                                      QStringLiteral("yyyyMMddHHmmss"));
        if (!bestStamp.isValid() || stamp > bestStamp) {
            bestStamp = stamp;
            bestName = name;
        }
    }
    return bestName;
}

} // namespace ChatLogDirectory
