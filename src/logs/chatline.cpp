// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/chatline.h"

namespace ChatLine {

std::optional<Parts> split(QStringView line)
{
    if (line.startsWith(u'\uFEFF'))
        line = line.sliced(1);
    if (!line.startsWith(u'['))
        return std::nullopt;
    const qsizetype stampEnd = line.indexOf(u"] ");
    if (stampEnd < 0)
        return std::nullopt;
    const QStringView rest = line.sliced(stampEnd + 2);
    const qsizetype senderEnd = rest.indexOf(u" > ");
    if (senderEnd < 0)
        return std::nullopt;
    return Parts{rest.first(senderEnd), rest.sliced(senderEnd + 3)};
}

bool isGameSender(QStringView sender)
{
    return sender == u"EVE System" || sender == u"EVE-System";
}

} // namespace ChatLine
