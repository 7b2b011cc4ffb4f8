// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef CHATLINE_H
#define CHATLINE_H

#include <QDateTime>
#include <QStringView>

#include <optional>

// The parts of a chat line as the game client writes it: "[ 2024.03.15 18:45:09 ] Sender > text",
// after the U+FEFF that starts every line in the client's own files. A sender's name holds no
// " > ", so the first one ends it; the message may hold anything.
namespace ChatLine {

struct Parts
{
    QStringView sender;
    QStringView message;
};

// The sender and message of a chat line; none for a line of another form, as a header's.
std::optional<Parts> split(QStringView line);
// The time that a chat line's stamp gives, in UTC as the client writes it; an invalid one for a
// line without such a stamp.
QDateTime timeOf(QStringView line);

} // namespace ChatLine

#endif // CHATLINE_H
