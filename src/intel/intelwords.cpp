// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/intelwords.h"

#include <algorithm>

// Cuts chat text into words and tells what each one means in a report. useLatinTwins() mends words
// of mixed alphabets in place, words() then cuts the text into views, and find(), means(),
// countOf(), isReportMark() and shipAt() classify them. The lookups compare exactly, so a caller
// must case-fold first. The views point into the caller's text, which has to stay alive and
// unchanged while they are used. The constructor cuts ships' names with the same words(), so that
// names and chat lines break at the same places.
const std::vector<IntelWords::Word> &IntelWords::table()
{
    using M = Meaning;
    // find() keeps pointers to these rows, so the vector must not change once built. A spelling
    // entered twice would be found by its later row.
    static const std::vector<Word> rows{
            {u"clr", M::Clear, {}},
            {u"clear", M::Clear, {}},
            // "clr" typed with the Russian layout on: "сдк".
            {u"\u0441\u0434\u043a", M::Clear, {}},
            {u"status", M::Question, {}},
            {u"sts", M::Question, {}},
            {u"nv", M::NoVisual, {}},
            {u"red", M::Counted, u"red"},
            {u"reds", M::Counted, u"red"},
            // "neut" is said "newt"; the word in full is clear.
            {u"neut", M::Counted, u"neutral"},
            {u"neuts", M::Counted, u"neutral"},
            {u"hostile", M::Counted, u"hostile"},
            {u"hostiles", M::Counted, u"hostile"},
            {u"not", M::Not, {}},
            {u"in", M::Place, {}},
            {u"at", M::Place, {}},
            {u"on", M::Place, {}},
            {u"gate", M::Gate, {}},
            {u"and", M::Parting, {}},
    };
    return rows;
}

// The Cyrillic letters that look like Latin ones, and their Latin twins.
static constexpr std::pair<char16_t, char16_t> latinTwins[] = {
        {u'\u0430', u'a'}, {u'\u0410', u'A'}, {u'\u0432', u'b'}, {u'\u0412', u'B'},
        {u'\u0435', u'e'}, {u'\u0415', u'E'}, {u'\u043a', u'k'}, {u'\u041a', u'K'},
        {u'\u043c', u'm'}, {u'\u041c', u'M'}, {u'\u043d', u'h'}, {u'\u041d', u'H'},
        {u'\u043e', u'o'}, {u'\u041e', u'O'}, {u'\u0440', u'p'}, {u'\u0420', u'P'},
        {u'\u0441', u'c'}, {u'\u0421', u'C'}, {u'\u0442', u't'}, {u'\u0422', u'T'},
        {u'\u0443', u'y'}, {u'\u0423', u'Y'}, {u'\u0445', u'x'}, {u'\u0425', u'X'},
};

// Letters of every script count, so a Cyrillic word stays whole for useLatinTwins() and the table.
// The dash keeps a name such as "1DQ1-A" in one piece.
bool IntelWords::isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'-';
}

bool IntelWords::isDragged(QStringView text)
{
    return text.contains(u'*') && text.contains(u"  ");
}

static bool isCyrillic(QChar c)
{
    return c.unicode() >= 0x0400 && c.unicode() < 0x0500;
}

// Only ASCII letters count as Latin here; an accented one does not make a word mixed.
static bool isLatinLetter(QChar c)
{
    return c.unicode() < 0x80 && c.isLetter();
}

IntelWords::IntelWords(const WordList &commonWords, const WordList &shipNames)
    : commonWords(commonWords)
{
    for (auto it = shipNames.spellings().cbegin(); it != shipNames.spellings().cend(); ++it) {
        QStringList folded;
        for (const QStringView word : words(it.key()))
            folded.append(word.toString());
        // A name without a letter or digit has no first word to be filed under.
        if (folded.isEmpty())
            continue;
        const bool common = commonWords.containsFolded(it.key());
        byFirstWord[folded.first()].append({folded, it.value(), common});
        // The second test leaves out a name that words() had to trim: its one word is not the
        // whole name.
        if (folded.size() == 1 && folded.first() == it.key()) {
            oneWordShips.insert(it.key());
            if (!common)
                uncommonShips.insert(it.key());
        }
    }
    // shipAt() returns the first fit, so the longest names must come first; names of equal length
    // are ordered by spelling to keep the choice settled.
    for (QList<Ship> &ships : byFirstWord) {
        std::sort(ships.begin(), ships.end(), [](const Ship &a, const Ship &b) {
            return a.words.size() != b.words.size() ? a.words.size() > b.words.size()
                                                    : a.name < b.name;
        });
    }
}

const IntelWords::Word *IntelWords::find(QStringView folded) const
{
    // Built at the first call and shared by all instances, as the table is the same for each.
    static const QHash<QStringView, const Word *> index = [] {
        QHash<QStringView, const Word *> rows;
        for (const Word &word : table())
            rows.insert(word.folded, &word);
        return rows;
    }();
    return index.value(folded, nullptr);
}

bool IntelWords::means(QStringView folded, Meaning meaning) const
{
    const Word *word = find(folded);
    return word && word->meaning == meaning;
}

std::optional<int> IntelWords::countOf(QStringView folded)
{
    // Only one "x" is taken off, and never the last character left: "3x" and "x3" give 3, while
    // "x" and "x3x" fail the digit test below.
    QStringView digits = folded;
    if (digits.size() > 1 && digits.endsWith(u'x'))
        digits.chop(1);
    else if (digits.size() > 1 && digits.startsWith(u'x'))
        digits = digits.sliced(1);
    // A count beyond any fleet's is a number of another kind.
    if (digits.isEmpty() || digits.size() > 4
        || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return digits.toInt();
}

bool IntelWords::isReportMark(QStringView folded) const
{
    // Tests whether there is a count, not its value, so "0" is a mark too.
    if (countOf(folded))
        return true;
    if (const Word *word = find(folded)) {
        return word->meaning == Meaning::Clear || word->meaning == Meaning::NoVisual
                || word->meaning == Meaning::Counted;
    }
    return uncommonShips.contains(folded.toString());
}

// The pointer leads into this object's own lists and is good only as long as they are. When a
// longer name fails on a taken or different word, the next shorter one is tried.
const IntelWords::Ship *IntelWords::shipAt(const QList<QStringView> &words, qsizetype at,
                                           const QSet<qsizetype> &taken) const
{
    if (at >= words.size())
        return nullptr;
    const auto found = byFirstWord.constFind(words[at].toString());
    if (found == byFirstWord.cend())
        return nullptr;
    for (const Ship &ship : *found) {
        const qsizetype length = ship.words.size();
        // Checked before the loop, which would otherwise read past the last word.
        bool fits = at + length <= words.size();
        for (qsizetype k = 0; fits && k < length; ++k)
            fits = !taken.contains(at + k) && words[at + k] == ship.words[k];
        if (fits)
            return &ship;
    }
    return nullptr;
}

QList<QStringView> IntelWords::words(QStringView text)
{
    QList<QStringView> found;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && !isWordCharacter(text[i]))
            ++i;
        qsizetype end = i;
        while (end < text.size() && isWordCharacter(text[end]))
            ++end;
        QStringView word = text.sliced(i, end - i);
        // Dashes at the ends are punctuation: "-1dq1-a--" gives "1dq1-a", and "--" alone gives no
        // word.
        while (word.startsWith(u'-'))
            word = word.sliced(1);
        while (word.endsWith(u'-'))
            word.chop(1);
        if (!word.isEmpty())
            found.append(word);
        i = end;
    }
    return found;
}

void IntelWords::useLatinTwins(QString &text)
{
    // Most lines hold no Cyrillic and end here, before any write access to the string.
    if (std::none_of(text.cbegin(), text.cend(), isCyrillic))
        return;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && !isWordCharacter(text[i]))
            ++i;
        qsizetype end = i;
        bool latin = false;
        bool cyrillic = false;
        for (; end < text.size() && isWordCharacter(text[end]); ++end) {
            latin = latin || isLatinLetter(text[end]);
            cyrillic = cyrillic || isCyrillic(text[end]);
        }
        // Runs only for a mixed word. Each letter is replaced by exactly one, so end stays right;
        // Cyrillic letters without a twin are left as they are.
        for (; latin && cyrillic && i < end; ++i) {
            for (const auto &[look, twin] : latinTwins) {
                if (text[i] == QChar(look))
                    text[i] = QChar(twin);
            }
        }
        i = end;
    }
}
