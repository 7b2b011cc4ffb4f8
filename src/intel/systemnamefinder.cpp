// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/systemnamefinder.h"
#include "intel/starmap.h"
#include "intel/wordlist.h"

#include <algorithm>

// Finds the systems a chat message names by folding its case, cutting it into words and looking
// these up, names of several words first. The constructor builds the tables of whole names, common
// words and ships; setNearby() then fills the short forms, and until it is called find() knows
// whole names alone. A name that is also a common word counts just where isReported() finds a word
// of a report close to it.
static bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'-';
}

static QString withoutDashes(const QString &text)
{
    return QString(text).remove(u'-');
}

static bool isLetters(QStringView text)
{
    // True for an empty text too, unlike isDigits().
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

static bool isDigits(QStringView text)
{
    return !text.isEmpty()
            && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The short forms of a folded name, longest first; some may be shorter than three characters.
static QStringList shortFormsOf(const QString &folded)
{
    // "8qt-h4" gives "8qth4", "8qt-", "8qth" and "8qt" twice. Repeats do no harm, as setNearby()
    // takes a form met again for the same system as no clash.
    const QString bare = withoutDashes(folded);
    return {bare, folded.left(4), bare.left(4), folded.left(3), bare.left(3)};
}

SystemNameFinder::SystemNameFinder(const StarMap &map, const WordList &commonWords,
                                   const WordList &shipNames)
    : map(map)
{
    names.reserve(map.size());
    for (int index = 0; index < map.size(); ++index) {
        const QString folded = map.system(index).name.toCaseFolded();
        names.insert(folded, index);
        const QList<QStringView> parts = words(folded);
        // longestName limits how many words find() joins, and firstWords spares it the joining
        // where no such name can begin.
        if (parts.size() > 1) {
            firstWords.insert(parts.first().toString());
            longestName = qMax(longestName, int(parts.size()));
        }
        if (commonWords.containsFolded(folded))
            wordNames.insert(index);
        // These forms would turn ordinary chatter into systems, so setNearby() leaves them out. A
        // form with a digit or a dash is not looked up.
        for (const QString &form : shortFormsOf(folded)) {
            if (isLetters(form) && commonWords.containsFolded(form))
                commonStarts.insert(form);
        }
    }
    for (const QString &ship : shipNames.foldedEntries()) {
        const QList<QStringView> parts = words(ship);
        // isReportWord() compares one word at a time, so a ship's name counts if it is a single
        // word with nothing cut off it by words(). One that is also a common word would prove no
        // report.
        if (parts.size() == 1 && parts.first().size() == ship.size()
            && !commonWords.containsFolded(ship))
            ships.insert(ship);
    }
}

void SystemNameFinder::setNearby(const QList<int> &systems)
{
    // The forms belong to the systems given last, so the earlier ones must go first.
    shortForms.clear();
    for (const int system : systems) {
        for (const QString &form : shortFormsOf(map.system(system).name.toCaseFolded())) {
            // A form that is some system's whole name stays that system's, even if that one is not
            // nearby.
            if (form.size() < 3 || names.contains(form) || commonStarts.contains(form))
                continue;
            auto found = shortForms.find(form);
            // A clash stays in the table as ambiguous instead of being removed; otherwise a third
            // system with the same form would claim it.
            if (found == shortForms.end())
                shortForms.insert(form, system);
            else if (*found != system)
                *found = ambiguous;
        }
    }
}

bool SystemNameFinder::isReportWord(QStringView word) const
{
    static const QSet<QString> reportWords{QStringLiteral("nv"),       QStringLiteral("red"),
                                           QStringLiteral("reds"),     QStringLiteral("neut"),
                                           QStringLiteral("neuts"),    QStringLiteral("hostile"),
                                           QStringLiteral("hostiles"), QStringLiteral("clr")};
    if (isDigits(word))
        return true;
    // A count such as "5x" or "x5". The size test keeps a lone "x" out, and "x5x" fails because
    // "x5" is left after the last letter is cut.
    if (word.size() > 1 && (word.endsWith(u'x') || word.startsWith(u'x'))
        && isDigits(word.endsWith(u'x') ? word.chopped(1) : word.sliced(1)))
        return true;
    const QString text = word.toString();
    return reportWords.contains(text) || ships.contains(text);
}

bool SystemNameFinder::isReported(const QList<QStringView> &parts, qsizetype at,
                                  qsizetype length) const
{
    // length is the number of words in the name, so this is the word after its last one.
    if (at + length < parts.size() && isReportWord(parts[at + length]))
        return true;
    if (at >= 1 && isReportWord(parts[at - 1]))
        return true;
    // Looks past one small word: in "neut in" followed by the name, at is 2, the word before is
    // "in" and parts[0] is "neut".
    const QStringView before = at >= 1 ? parts[at - 1] : QStringView();
    return at >= 2 && (before == u"in" || before == u"at" || before == u"on")
            && isReportWord(parts[at - 2]);
}

QList<QStringView> SystemNameFinder::words(QStringView message)
{
    // The words are views into message, which must outlive them. Dashes inside a word stay and
    // those at its ends go, so "1DQ1-A" is kept whole while "-->" leaves no word.
    QList<QStringView> found;
    qsizetype i = 0;
    while (i < message.size()) {
        while (i < message.size() && !isWordCharacter(message[i]))
            ++i;
        qsizetype end = i;
        while (end < message.size() && isWordCharacter(message[end]))
            ++end;
        QStringView word = message.sliced(i, end - i);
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

QList<SystemNameFinder::Mention> SystemNameFinder::find(QStringView message) const
{
    // Kept in a variable because parts points into it.
    const QString folded = message.toString().toCaseFolded();
    const QList<QStringView> parts = words(folded);
    QList<Mention> found;
    const auto mention = [&](int system, qsizetype next) {
        const bool gate = next < parts.size() && parts[next] == u"gate";
        // A system is listed once, where it is first named, and the gate flag of that first
        // mention stands.
        for (const Mention &earlier : std::as_const(found)) {
            if (earlier.system == system)
                return;
        }
        found.append({system, gate});
    };
    for (qsizetype i = 0; i < parts.size();) {
        int system = -1;
        qsizetype length = 1;
        if (firstWords.contains(parts[i].toString())) {
            // Longest first, so that a longer name wins over a shorter one it begins with. The
            // words are joined by single blanks, whatever stood between them in the message.
            for (qsizetype n = qMin<qsizetype>(longestName, parts.size() - i); n > 1; --n) {
                QString name = parts[i].toString();
                for (qsizetype k = 1; k < n; ++k) {
                    name += u' ';
                    name += parts[i + k];
                }
                system = names.value(name, -1);
                if (system >= 0) {
                    length = n;
                    break;
                }
            }
        }
        // A whole name goes before a short form. A word that is neither gets the same value as an
        // ambiguous form, so both are passed over alike.
        if (system < 0) {
            const QString word = parts[i].toString();
            system = names.value(word, -1);
            if (system < 0)
                system = shortForms.value(word, ambiguous);
        }
        if (system >= 0 && (!wordNames.contains(system) || isReported(parts, i, length)))
            mention(system, i + length);
        // Moves past all words of a name, even one not counted as reported, so that its later
        // words are not read as names of their own.
        i += length;
    }
    return found;
}
