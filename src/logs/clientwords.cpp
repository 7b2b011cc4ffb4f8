// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/clientwords.h"

namespace ClientWords {

const std::vector<Language> &languages()
{
    // Escaped, so that no compiler's idea of the source's encoding can change them; each row's
    // words as the client writes them stand in its comment.
    static const std::vector<Language> rows{
            {u"English", u"Local", {u"EVE System"}, {{u"Channel changed to Local", u""}}},
            // Lokal_; EVE-System > Chatkanal geändert zu Lokal: Jita*, and an older wording
            {u"German",
             u"Lokal",
             {u"EVE-System"},
             {{u"Chatkanal ge\u00e4ndert zu Lokal", u""},
              {u"Kanal gewechselt zu Lokal (local)", u""}}},
            // Système EVE > Canal changé en Local : Jita*
            {u"French", u"Local", {u"Syst\u00e8me EVE"}, {{u"Canal chang\u00e9 en Local", u""}}},
            // Локальный_; Система EVE > Канал изменен на Локальный: Jita*
            {u"Russian",
             u"\u041b\u043e\u043a\u0430\u043b\u044c\u043d\u044b\u0439",
             {u"\u0421\u0438\u0441\u0442\u0435\u043c\u0430 EVE"},
             {{u"\u041a\u0430\u043d\u0430\u043b \u0438\u0437\u043c\u0435\u043d\u0435\u043d "
               u"\u043d\u0430 \u041b\u043e\u043a\u0430\u043b\u044c\u043d\u044b\u0439",
               u""}}},
            {u"Spanish", u"Local", {u"Sistema EVE"}, {{u"El canal ha cambiado a Local", u"."}}},
            // ローカル_; EVE システム > チャンネル名が ローカル : Jita* に変更されました
            {u"Japanese",
             u"\u30ed\u30fc\u30ab\u30eb",
             {u"EVE \u30b7\u30b9\u30c6\u30e0"},
             {{u"\u30c1\u30e3\u30f3\u30cd\u30eb\u540d\u304c \u30ed\u30fc\u30ab\u30eb",
               u"\u306b\u5909\u66f4\u3055\u308c\u307e\u3057\u305f"}}},
            // 지역_; 이브 시스템 > 지역 : Jita* 채널로 변경
            {u"Korean",
             u"\uc9c0\uc5ed",
             {u"\uc774\ube0c \uc2dc\uc2a4\ud15c"},
             {{u"\uc9c0\uc5ed", u"\ucc44\ub110\ub85c \ubcc0\uacbd"}}},
            // 本地_; EVE系统 or EVE星系 > 频道更换为本地：Jita*
            {u"Chinese",
             u"\u672c\u5730",
             {u"EVE\u7cfb\u7edf", u"EVE\u661f\u7cfb"},
             {{u"\u9891\u9053\u66f4\u6362\u4e3a\u672c\u5730", u""}}},
    };
    return rows;
}

bool isGameSender(QStringView sender)
{
    for (const Language &language : languages()) {
        for (const QStringView game : language.gameSenders) {
            if (sender == game)
                return true;
        }
    }
    return false;
}

bool isLocalChannel(QStringView channel)
{
    for (const Language &language : languages()) {
        if (channel == language.localChannel)
            return true;
    }
    return false;
}

bool isLocalHeaderLine(QStringView line)
{
    static constexpr QStringView field = u"Channel ID:";
    const QStringView trimmed = line.trimmed();
    return trimmed.startsWith(field) && trimmed.sliced(field.size()).trimmed() == u"local";
}

static bool isColon(QChar c)
{
    return c == u':' || c == u'\uff1a';
}

std::optional<QString> enteredSystem(QStringView message)
{
    for (const Language &language : languages()) {
        for (const Wording &wording : language.systemEntered) {
            if (!message.startsWith(wording.before))
                continue;
            QStringView rest = message.sliced(wording.before.size()).trimmed();
            if (rest.isEmpty() || !isColon(rest.front()))
                continue;
            rest = rest.sliced(1).trimmed();
            if (!wording.after.isEmpty() && rest.endsWith(wording.after))
                rest = rest.chopped(wording.after.size()).trimmed();
            QString system = withHints(rest).trimmed();
            if (system.endsWith(u'*'))
                system = system.chopped(1).trimmed();
            if (!system.isEmpty())
                return system;
        }
    }
    return std::nullopt;
}

// The value of the hint attribute in a tag's attributes, in either quotes; none without one.
static std::optional<QStringView> hintIn(QStringView attributes)
{
    static constexpr QStringView name = u"hint=";
    const qsizetype at = attributes.indexOf(name);
    if (at < 0 || at + name.size() >= attributes.size())
        return std::nullopt;
    const QChar quote = attributes[at + name.size()];
    if (quote != u'"' && quote != u'\'')
        return std::nullopt;
    const QStringView value = attributes.sliced(at + name.size() + 1);
    const qsizetype end = value.indexOf(quote);
    if (end < 0)
        return std::nullopt;
    return value.first(end);
}

QString withHints(QStringView text)
{
    static constexpr QStringView open = u"<localized";
    static constexpr QStringView close = u"</localized>";
    qsizetype at = text.indexOf(open);
    if (at < 0)
        return text.toString();
    QString result;
    while (at >= 0) {
        result += text.first(at);
        const qsizetype tagEnd = text.indexOf(u'>', at);
        if (tagEnd < 0)
            return result.append(text.sliced(at));
        const std::optional<QStringView> hint = hintIn(text.sliced(at, tagEnd - at));
        QStringView rest = text.sliced(tagEnd + 1);
        // The localized name runs to the closing tag, or, where that is left out, to the next
        // blank or tag.
        qsizetype nameEnd = rest.indexOf(close);
        qsizetype skip = close.size();
        const qsizetype nextTag = rest.indexOf(u'<');
        if (nameEnd < 0 || (nextTag >= 0 && nextTag < nameEnd)) {
            nameEnd = 0;
            while (nameEnd < rest.size() && !rest[nameEnd].isSpace() && rest[nameEnd] != u'<')
                ++nameEnd;
            skip = 0;
        }
        const QStringView localized = rest.first(nameEnd).trimmed();
        if (hint) {
            result += *hint;
            if (localized.endsWith(u'*'))
                result += u'*';
        } else {
            result += localized;
        }
        text = rest.sliced(nameEnd + skip);
        at = text.indexOf(open);
    }
    result += text;
    return result;
}

} // namespace ClientWords
