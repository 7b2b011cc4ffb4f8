// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogfixture.h"

#include <QStringEncoder>

namespace ChatLogFixture {

// As the game's clients write it: Local, in each client's language, is "local"; a player's channel
// has a number of its own.
static QString channelId(const QString &channel)
{
    static const QStringList localNames{QStringLiteral("Local"),     QStringLiteral("Lokal"),
                                        QStringLiteral("Локальный"), QStringLiteral("ローカル"),
                                        QStringLiteral("지역"),      QStringLiteral("本地")};
    if (localNames.contains(channel))
        return QStringLiteral("local");
    // The number depends only on the name, so a channel gets the same ID in every call, though two
    // names can share one. "AB" gives 65 * 31 + 66 = 2081 and so "-2082". The product can exceed
    // 32 bits before the remainder is taken, hence qint64. The result is negative even for an
    // empty name, which gives "-1".
    qint64 id = 0;
    for (const QChar c : channel)
        id = (id * 31 + c.unicode()) % 100'000'000;
    return QString::number(-1 - id);
}

static QStringList headerLines(const QString &channel, const QString &listener,
                               const QString &id = QString())
{
    const QString rule = QStringLiteral("        ") + QString(63, u'-');
    return {QString(),
            QString(),
            rule,
            QStringLiteral("          Channel ID:      ")
                    + (id.isEmpty() ? channelId(channel) : id),
            QStringLiteral("          Channel Name:    ") + channel,
            QStringLiteral("          Listener:        ") + listener,
            QStringLiteral("          Session started: 2024.03.15 18:45:02"),
            rule,
            QString()};
}

QByteArray encode(Format format, const QString &text)
{
    // The encoder writes no byte order mark by default, so pieces encoded separately can be
    // joined; fileStart() adds the mark itself.
    QStringEncoder encoder(format == Format::Client ? QStringConverter::Utf16LE
                                                    : QStringConverter::Utf8);
    return encoder.encode(text);
}

QByteArray fileStart(Format format, const QString &channel, const QString &listener,
                     const QString &channelId)
{
    if (format == Format::Utf8)
        return QByteArray();
    // The byte order mark of UTF-16LE, written once, before any text.
    QByteArray bytes("\xFF\xFE", 2);
    const QStringList lines = headerLines(channel, listener, channelId);
    for (int i = 0; i < lines.size(); ++i) {
        // The client ends the first two header lines in CR LF and the rest in LF.
        bytes += encode(format, lines[i] + (i < 2 ? QStringLiteral("\r\n") : QStringLiteral("\n")));
    }
    return bytes;
}

// The header as separate lines, without the byte order mark or line ends that fileStart() writes.
// It takes no channel ID, so it matches a file started with the derived one.
QStringList startLines(Format format, const QString &channel, const QString &listener)
{
    return format == Format::Utf8 ? QStringList() : headerLines(channel, listener);
}

QByteArray line(Format format, const QString &text)
{
    return lines(format, {text});
}

QByteArray lines(Format format, const QStringList &texts)
{
    QString text;
    // In the client's format every line carries its own U+FEFF in front: "hi" becomes five UTF-16
    // units with its CR LF, ten bytes, against three bytes in UTF-8.
    for (const QString &line : texts)
        text += format == Format::Utf8 ? line + u'\n' : u'\uFEFF' + line + QStringLiteral("\r\n");
    return encode(format, text);
}

QString readLine(Format format, const QString &text)
{
    // The U+FEFF that lines() puts before a client's line stays part of the text; only the line
    // end is left out.
    return format == Format::Utf8 ? text : u'\uFEFF' + text;
}

} // namespace ChatLogFixture
