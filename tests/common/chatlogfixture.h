// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef CHATLOGFIXTURE_H
#define CHATLOGFIXTURE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Chat-log content in the two forms the program must read alike: the game client's own
// (UTF-16LE with a byte-order mark, a header whose lines mostly end in LF, and chat lines that
// start with U+FEFF and end in CR LF) and plain UTF-8 with LF line ends.
namespace ChatLogFixture {

enum class Format { Client, Utf8 };

// How a file starts: the mark and the header for the client's format, nothing for UTF-8; the
// header names the listener, and the channel's id: by default "local" for Local in any client's
// language, a number for another channel.
QByteArray fileStart(Format format, const QString &channel,
                     const QString &listener = QStringLiteral("Some Pilot"),
                     const QString &channelId = QString());
// The lines that the start of a file is read as.
QStringList startLines(Format format, const QString &channel,
                       const QString &listener = QStringLiteral("Some Pilot"));

// One chat line as written to the file, line end included.
QByteArray line(Format format, const QString &text);
// Many, in one piece of memory, as a large log is written.
QByteArray lines(Format format, const QStringList &texts);
// The same line as the program reads it.
QString readLine(Format format, const QString &text);

QByteArray encode(Format format, const QString &text);

} // namespace ChatLogFixture

#endif // CHATLOGFIXTURE_H
