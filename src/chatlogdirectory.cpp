// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogdirectory.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace ChatLogDirectory {

static bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Where the tail "_YYYYMMDD_HHMMSS_<number>.txt" starts in a file name, or -1 without one. The
// digits are ASCII only and the extension is lower case. Each part is bounded by an underscore,
// so the tail can stand at one place of a name at most; a scan finds it, where a regular
// expression would cost many times as much over a large directory.
static qsizetype tailStart(QStringView name)
{
    if (!name.endsWith(u".txt"))
        return -1;
    qsizetype end = name.size() - 4;
    for (const qsizetype length : {qsizetype(0), qsizetype(6), qsizetype(8)}) {
        qsizetype start = end;
        while (start > 0 && isAsciiDigit(name[start - 1]))
            --start;
        const bool lengthFits = length == 0 ? start < end : end - start == length;
        if (!lengthFits || start == 0 || name[start - 1] != u'_')
            return -1;
        end = start - 1;
    }
    return end;
}

// The stamp of a name whose tail starts at tail: invalid when it names no real date or time.
static QDateTime stampOf(QStringView name, qsizetype tail)
{
    const auto number = [&](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i)
            value = value * 10 + (name[i].unicode() - u'0');
        return value;
    };
    const QDate date(number(tail + 1, 4), number(tail + 5, 2), number(tail + 7, 2));
    const QTime time(number(tail + 10, 2), number(tail + 12, 2), number(tail + 14, 2));
    // QDateTime would take an invalid time as midnight.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            + QStringLiteral("/EVE/logs/Chatlogs");
}

#ifndef Q_OS_WIN
// The folders matching a pattern of fixed depth, each '*' one folder level, in listing order.
static QStringList expand(const QString &pattern)
{
    QStringList found{QString()};
    for (const QString &part : pattern.split(u'/')) {
        QStringList next;
        for (const QString &base : std::as_const(found)) {
            if (part == u'*') {
                for (const QString &name :
                     QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
                    next.append(base + u'/' + name);
            } else if (base.isEmpty() && part.isEmpty()) {
                next.append(QString());
            } else {
                next.append(base + u'/' + part);
            }
        }
        found = next;
    }
    found.removeIf([](const QString &folder) { return !QFileInfo(folder).isDir(); });
    return found;
}

// The libraries that a Steam folder lists besides itself, as "path" lines of its
// steamapps/libraryfolders.vdf.
static QStringList steamLibraries(const QString &steam)
{
    QStringList libraries{steam};
    QFile list(steam + QStringLiteral("/steamapps/libraryfolders.vdf"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return libraries;
    static const QRegularExpression pathLine(
            QStringLiteral(R"re(^\s*"path"\s+"((?:[^"\\]|\\.)*)")re"));
    while (!list.atEnd()) {
        const QRegularExpressionMatch match = pathLine.match(QString::fromUtf8(list.readLine()));
        if (match.hasMatch())
            libraries.append(QString(match.captured(1))
                                     .replace(QStringLiteral("\\\\"), QStringLiteral("\\")));
    }
    return libraries;
}

// The chat-log folders of the prefixes there are, in the order of the rule.
static QStringList prefixChatLogFolders()
{
    const QString home = QDir::homePath();
    QStringList prefixes;
    QStringList libraries;
    for (const QString &steam :
         {home + QStringLiteral("/.local/share/Steam"), home + QStringLiteral("/.steam/steam"),
          home + QStringLiteral("/.var/app/com.valvesoftware.Steam/.local/share/Steam")}) {
        if (QFileInfo(steam).isDir())
            libraries += steamLibraries(steam);
    }
    for (const QString &library : std::as_const(libraries))
        prefixes += expand(library + QStringLiteral("/steamapps/compatdata/*/pfx"));
    const QString wine = qEnvironmentVariable("WINEPREFIX");
    prefixes += expand(wine.isEmpty() ? home + QStringLiteral("/.wine") : wine);
    prefixes += expand(home + QStringLiteral("/Games/*"));
    prefixes += expand(home + QStringLiteral("/.local/share/bottles/bottles/*"));
    prefixes += expand(home + QStringLiteral("/.var/app/*/data/*"));
    prefixes += expand(home + QStringLiteral("/.var/app/*/data/*/*"));

    // A library reached twice (~/.steam/steam is a link to ~/.local/share/Steam) counts once.
    QStringList folders;
    QSet<QString> seen;
    for (const QString &prefix : std::as_const(prefixes)) {
        for (const QString &documents :
             {QStringLiteral("Documents"), QStringLiteral("My Documents")}) {
            for (const QString &folder :
                 expand(prefix + QStringLiteral("/drive_c/users/*/") + documents
                        + QStringLiteral("/EVE/logs/Chatlogs"))) {
                const QString canonical = QFileInfo(folder).canonicalFilePath();
                if (!seen.contains(canonical)) {
                    seen.insert(canonical);
                    folders.append(folder);
                }
            }
        }
    }
    return folders;
}
#endif

Location locate()
{
    const QString documents = path();
#ifndef Q_OS_WIN
    if (!QFileInfo(documents).isDir()) {
        Location best;
        QDateTime bestWritten;
        for (const QString &folder : prefixChatLogFolders()) {
            const QDateTime written = QFileInfo(folder).lastModified();
            if (best.path.isEmpty() || written > bestWritten) {
                best = {folder, true};
                bestWritten = written;
            }
        }
        if (best.inPrefix)
            return best;
    }
#endif
    return {documents, false};
}

QStringList listUnsorted(const QString &directory)
{
    QStringList names;
    QDirIterator it(directory, QDir::Files);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

// QDir's own sort, which QDir::entryList applies with QDir::Name | QDir::IgnoreCase, takes several
// times as long; it orders by the lower-case names, and leaves the order of names equal but for
// case open, which here is fixed.
void sortAsListed(QStringList &fileNames)
{
    QList<std::pair<QString, QString>> keyed;
    keyed.reserve(fileNames.size());
    for (QString &name : fileNames)
        keyed.append({name.toLower(), std::move(name)});
    std::sort(keyed.begin(), keyed.end());
    for (qsizetype i = 0; i < keyed.size(); ++i)
        fileNames[i] = std::move(keyed[i].second);
}

QString channelName(const QString &fileName)
{
    const qsizetype tail = tailStart(fileName);
    return tail < 0 ? fileName : fileName.left(tail);
}

bool hasChannelName(QStringView fileName, QStringView channel)
{
    const qsizetype tail = tailStart(fileName);
    return tail < 0 ? fileName == channel : tail == channel.size() && fileName.startsWith(channel);
}

QString newestLogFile(const QStringList &fileNames, const QString &channel)
{
    QStringList names;
    for (const QString &name : fileNames) {
        if (name.startsWith(channel) && tailStart(name) == channel.size())
            names.append(name);
    }
    // Ties go by the listing's order, which only these names need.
    sortAsListed(names);
    QString bestName;
    QDateTime bestStamp;
    for (const QString &name : std::as_const(names)) {
        const QDateTime stamp = stampOf(name, channel.size());
        if (!bestStamp.isValid() || stamp > bestStamp) {
            bestStamp = stamp;
            bestName = name;
        }
    }
    return bestName;
}

} // namespace ChatLogDirectory
