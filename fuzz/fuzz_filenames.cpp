// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

// Holds the file-name shortcuts to the literal rules on any set of names: the bytes are split
// into names at line feeds, and the first name also serves as a channel.
#include "literalrules.h"
#include "logs/chatlogdirectory.h"

#include <QStringList>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList names
            = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n');
    for (const QString &name : names) {
        const QString channel = ChatLogDirectory::channelName(name);
        if (channel != LiteralRules::channelName(name))
            std::abort();
        // A name is found under its own channel exactly when it has a tail.
        const QString found = ChatLogDirectory::newestLogFile({name}, channel);
        if (found != (channel.size() < name.size() ? name : QString()))
            std::abort();
    }
    // The rule takes names in any order, and decides as over the listing.
    QStringList listed = names;
    ChatLogDirectory::sortAsListed(listed);
    for (const QString &channel : {names.first(), ChatLogDirectory::channelName(names.first())}) {
        if (ChatLogDirectory::newestLogFile(names, channel)
            != LiteralRules::newestLogFile(listed, channel))
            std::abort();
    }
    return 0;
}
