// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef CLIENTWORDS_H
#define CLIENTWORDS_H

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// The words that the game's clients write into their chat logs, in each of the client's
// languages: the name of the Local channel, which starts its logs' names, the names under which
// the game itself writes, and the line that the game writes into Local at each system entered.
// Each language is one row of languages(); adding a language is adding a row.
//
// Its rules:
// - A sender is the game when any row names it, whichever channel and client the line is of.
// - A line of the game says that a system was entered when its message is one of the rows'
//   wordings: the text before the system, a colon (":" or the full-width "："), the system, and
//   the text after it, with or without blanks (no-break spaces too) between them and a "*" after
//   the system.
// - A system's name may come as "<localized hint="Jita">吉他*</localized>", with double or single
//   quotes, the closing tag sometimes left out: the hint is the system's English name, which
//   stands for the whole of it. A name in the client's own script without a hint stays as it is.
namespace ClientWords {

struct Wording
{
    QStringView before;
    QStringView after;
};

struct Language
{
    QStringView name;
    // The Local channel, as the client's logs of it are named.
    QStringView localChannel;
    std::vector<QStringView> gameSenders;
    std::vector<Wording> systemEntered;
};

const std::vector<Language> &languages();

bool isGameSender(QStringView sender);
// Whether a log of the channel, as its file is named, is a Local log in some client's language.
bool isLocalChannel(QStringView channel);
// Whether a line of a log's header says that it is a Local log: "Channel ID:      local", as
// clients of every language write it.
bool isLocalHeaderLine(QStringView line);

// The system that a message of the game says was entered, as the message names it; none for
// another message.
std::optional<QString> enteredSystem(QStringView message);

// The text with each "<localized hint=...>...</localized>" replaced by the hint, a "*" after the
// localized name kept.
QString withHints(QStringView text);

} // namespace ClientWords

#endif // CLIENTWORDS_H
