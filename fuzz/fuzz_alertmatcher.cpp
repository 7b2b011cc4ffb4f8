// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

// The one-pass alert matcher must raise exactly the entries that a plain case-insensitive search
// of each keyword raises, in the same order. The input is UTF-16: entries separated by line
// feeds, the last piece being the chat line.
#include "literalrules.h"
#include "speech/alertmatcher.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text
            = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    QStringList entries = text.split(u'\n');
    const QString line = entries.takeLast();
    AlertMatcher matcher(entries);
    if (matcher.hits(line) != LiteralRules::alertHits(entries, line))
        std::abort();
    // A second line through the same matcher starts afresh.
    const QString other = line.toUpper() + line;
    if (matcher.hits(other) != LiteralRules::alertHits(entries, other))
        std::abort();
    return 0;
}
