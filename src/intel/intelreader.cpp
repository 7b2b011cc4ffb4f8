// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/intelreader.h"
#include "logs/chatline.h"
#include "logs/clientwords.h"

#include <QHash>

#include <algorithm>

namespace {

struct Part
{
    QString folded;
    // The kind its own words give it, and the one it reads as.
    std::optional<IntelReader::Kind> own;
    IntelReader::Kind kind = IntelReader::Kind::Report;
    QList<SystemNameFinder::Mention> mentions;
    Sighting seen;
};

// Blanks out markup ("<url=...>", "</b>") and web links, which name nothing and part nothing.
void blankOutLinks(QString &text)
{
    const auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            text[k] = u' ';
    };
    // Once no ">" follows, none follows a later "<" either: looking again would cost a long line
    // of "<" its square.
    bool closed = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool startsWord = i == 0 || text[i - 1].isSpace();
        if (closed && text[i] == u'<' && i + 1 < text.size()
            && (text[i + 1].isLetter() || text[i + 1] == u'/')) {
            const qsizetype end = text.indexOf(u'>', i);
            if (end > 0)
                blank(i, end + 1);
            closed = end > 0;
        } else if (startsWord
                   && (QStringView(text).sliced(i).startsWith(u"http://", Qt::CaseInsensitive)
                       || QStringView(text).sliced(i).startsWith(u"https://",
                                                                 Qt::CaseInsensitive))) {
            qsizetype end = i;
            while (end < text.size() && !text[end].isSpace())
                ++end;
            blank(i, end);
        }
    }
}

} // namespace

IntelReader::IntelReader(const StarMap &map, const WordList &commonWords, const WordList &shipNames)
    : words(commonWords, shipNames)
    , finder(map, words)
    , sighting(words)
{ }

QList<IntelReader::Span> IntelReader::partsOf(QStringView text) const
{
    QList<Span> spans;
    qsizetype start = 0;
    const auto close = [&](qsizetype end, qsizetype next, bool asked) {
        spans.append({start, end, asked});
        start = next;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u',' || c == u';' || c == u'.' || c == u'!' || c == u'?' || c == u'/') {
            close(i, i + 1, c == u'?');
        } else if ((c == u'|' || c == u'-') && i > 0 && text[i - 1].isSpace() && i + 1 < text.size()
                   && text[i + 1].isSpace()) {
            close(i, i + 1, false);
        } else if (IntelWords::isWordCharacter(c)
                   && (i == 0 || !IntelWords::isWordCharacter(text[i - 1]))) {
            qsizetype end = i;
            while (end < text.size() && IntelWords::isWordCharacter(text[end]))
                ++end;
            if (words.means(text.sliced(i, end - i).toString().toCaseFolded(),
                            IntelWords::Meaning::Parting))
                close(i, end, false);
            i = end - 1;
        }
    }
    close(text.size(), text.size(), false);
    return spans;
}

std::optional<IntelReader::Reading> IntelReader::read(QStringView channel, QStringView line) const
{
    if (ClientWords::isLocalChannel(channel))
        return std::nullopt;
    const std::optional<ChatLine::Parts> chat = ChatLine::split(line);
    if (!chat || ClientWords::isGameSender(chat->sender))
        return std::nullopt;
    Reading reading{
            chat->sender, chat->message, ownCharacters.contains(chat->sender.toString()), {}};

    // The text as the scout meant it: a system dragged from a client that names it in its own
    // script by its English name, a Latin word typed in part on a Russian keyboard in Latin.
    QString text = chat->message.contains(u"<localized") ? ClientWords::withHints(chat->message)
                                                         : chat->message.toString();
    IntelWords::useLatinTwins(text);
    blankOutLinks(text);

    // The parts, each with the kind its own words give it.
    QList<Part> parts;
    using Meaning = IntelWords::Meaning;
    for (const Span &span : partsOf(text)) {
        Part part;
        part.folded = QStringView(text)
                              .sliced(span.start, span.end - span.start)
                              .toString()
                              .toCaseFolded();
        part.mentions = finder.find(part.folded);
        QSet<qsizetype> taken;
        for (const SystemNameFinder::Mention &mention : std::as_const(part.mentions)) {
            for (qsizetype k = 0; k < mention.length; ++k)
                taken.insert(mention.word + k);
        }
        part.seen = sighting.read(part.folded, taken);
        const QList<QStringView> partWords = IntelWords::words(part.folded);
        bool asked = span.asked;
        bool clear = false;
        bool report = false;
        for (qsizetype k = 0; k < partWords.size(); ++k) {
            const IntelWords::Word *word = words.find(partWords[k]);
            if (word && word->meaning == Meaning::Question)
                asked = true;
            else if (word && word->meaning == Meaning::Clear)
                (k > 0 && words.means(partWords[k - 1], Meaning::Not) ? report : clear) = true;
            else if (words.isReportMark(partWords[k]))
                report = true;
        }
        // A marked count is a report, whatever the scout asks after it.
        if (asked && !part.seen.marked)
            part.own = Kind::Question;
        else if (clear || report || part.seen.marked)
            part.own = clear ? Kind::Clear : Kind::Report;
        parts.append(part);
    }

    // Among things dragged from the game, a system has a "*" as the pilots have none.
    for (Part &part : parts) {
        if (IntelWords::isDragged(part.folded)
            && std::any_of(
                    part.mentions.cbegin(), part.mentions.cend(),
                    [](const SystemNameFinder::Mention &mention) { return mention.starred; }))
            part.mentions.removeIf([](const SystemNameFinder::Mention &m) { return !m.starred; });
    }
    // A name that is a word, alone before what was seen there.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const Part &next = parts[i + 1];
        if (!parts[i].mentions.isEmpty() || next.own != Kind::Report || !next.mentions.isEmpty())
            continue;
        if (const std::optional<int> system = finder.wordNameAlone(parts[i].folded))
            parts[i].mentions.append({*system, false, 0, 1, true, false});
    }
    // A report of no system tells more of the report before it.
    for (qsizetype i = parts.size() - 1; i > 0; --i) {
        if (parts[i].own == Kind::Report && parts[i].mentions.isEmpty()
            && parts[i - 1].own == Kind::Report)
            parts[i - 1].seen.add(parts[i].seen);
    }
    // A part without a kind of its own takes the next one's, or the one's before it, with what
    // that part says was seen; a pass each way finds them, so that a long line of parts without
    // one costs no more than its length.
    QList<qsizetype> nextOwn(parts.size(), -1);
    for (qsizetype i = parts.size() - 2; i >= 0; --i)
        nextOwn[i] = parts[i + 1].own ? i + 1 : nextOwn[i + 1];
    qsizetype previousOwn = -1;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].own) {
            parts[i].kind = *parts[i].own;
            previousOwn = i;
            continue;
        }
        const qsizetype lender = nextOwn[i] >= 0 ? nextOwn[i] : previousOwn;
        if (lender >= 0) {
            parts[i].kind = *parts[lender].own;
            parts[i].seen = parts[lender].seen;
        }
    }

    QList<bool> gates;
    QHash<int, qsizetype> named; // where each system stands in reading.systems
    for (const Part &part : std::as_const(parts)) {
        for (const SystemNameFinder::Mention &mention : part.mentions) {
            if (const auto known = named.constFind(mention.system); known != named.cend()) {
                System &system = reading.systems[*known];
                system.inRange = system.inRange || mention.inRange;
                continue;
            }
            named.insert(mention.system, reading.systems.size());
            reading.systems.append({mention.system, part.kind, mention.inRange, part.seen});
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
