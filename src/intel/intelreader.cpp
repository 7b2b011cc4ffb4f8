// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/intelreader.h"
#include "logs/chatline.h"
#include "logs/clientwords.h"

#include <algorithm>

namespace {

struct Part
{
    std::optional<IntelReader::Kind> kind;
    QList<SystemNameFinder::Mention> mentions;
    Sighting seen;
};

bool isClearWord(QStringView word)
{
    return word == u"clr" || word == u"clear";
}

} // namespace

IntelReader::IntelReader(const StarMap &map, const WordList &commonWords, const WordList &shipNames)
    : finder(map, commonWords, shipNames)
    , sighting(shipNames, commonWords)
{ }

std::optional<IntelReader::Reading> IntelReader::read(QStringView channel, QStringView line) const
{
    if (ClientWords::isLocalChannel(channel))
        return std::nullopt;
    const std::optional<ChatLine::Parts> chat = ChatLine::split(line);
    if (!chat || ClientWords::isGameSender(chat->sender))
        return std::nullopt;
    Reading reading{
            chat->sender, chat->message, ownCharacters.contains(chat->sender.toString()), {}};

    // The parts, each with the kind its own words give it. A system dragged from a client that
    // names it in its own script is read by its English name.
    QList<Part> parts;
    static constexpr QStringView localized = u"<localized";
    const QString hinted
            = chat->message.contains(localized) ? ClientWords::withHints(chat->message) : QString();
    const QStringView message = hinted.isNull() ? chat->message : QStringView(hinted);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= message.size(); ++i) {
        const QChar c = i < message.size() ? message[i] : QChar(u',');
        if (c != u',' && c != u';' && c != u'.' && c != u'!' && c != u'?')
            continue;
        const QString folded = message.sliced(start, i - start).toString().toCaseFolded();
        start = i + 1;
        Part part{std::nullopt, finder.find(folded), {}};
        if (c == u'?')
            part.kind = Kind::Question;
        const QList<QStringView> words = SystemNameFinder::words(folded);
        bool clear = false;
        bool report = false;
        for (qsizetype k = 0; k < words.size() && part.kind != Kind::Question; ++k) {
            if (words[k] == u"status")
                part.kind = Kind::Question;
            else if (isClearWord(words[k]) && k > 0 && words[k - 1] == u"not")
                report = true;
            else if (isClearWord(words[k]))
                clear = true;
            else if (finder.isReportMark(words[k]))
                report = true;
        }
        if (!part.kind && (clear || report))
            part.kind = clear ? Kind::Clear : Kind::Report;
        QSet<qsizetype> taken;
        for (const SystemNameFinder::Mention &mention : std::as_const(part.mentions)) {
            for (qsizetype k = 0; k < mention.length; ++k)
                taken.insert(mention.word + k);
        }
        part.seen = sighting.read(folded, taken);
        parts.append(part);
    }
    // A part without a kind of its own takes the next one's, or the one's before it, with what
    // that part says was seen.
    QList<bool> ownKind;
    for (const Part &part : std::as_const(parts))
        ownKind.append(part.kind.has_value());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (ownKind[i])
            continue;
        qsizetype lender = -1;
        for (qsizetype j = i + 1; j < parts.size() && lender < 0; ++j)
            lender = ownKind[j] ? j : -1;
        for (qsizetype j = i - 1; j >= 0 && lender < 0; --j)
            lender = ownKind[j] ? j : -1;
        parts[i].kind = lender < 0 ? Kind::Report : *parts[lender].kind;
        if (lender >= 0)
            parts[i].seen = parts[lender].seen;
    }

    QList<bool> gates;
    for (const Part &part : std::as_const(parts)) {
        for (const SystemNameFinder::Mention &mention : part.mentions) {
            const auto known = std::find_if(
                    reading.systems.begin(), reading.systems.end(),
                    [&](const System &system) { return system.system == mention.system; });
            if (known != reading.systems.end()) {
                known->inRange = known->inRange || mention.inRange;
                continue;
            }
            reading.systems.append({mention.system, *part.kind, mention.inRange, part.seen});
            gates.append(mention.gate);
        }
    }
    // A gate names where the hostiles are only when the line names no other system.
    if (gates.contains(false)) {
        for (qsizetype i = gates.size() - 1; i >= 0; --i) {
            if (gates[i])
                reading.systems.removeAt(i);
        }
    }
    return reading;
}
