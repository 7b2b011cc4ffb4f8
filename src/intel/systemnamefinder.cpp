// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/systemnamefinder.h"
#include "intel/intelwords.h"
#include "intel/starmap.h"

#include <algorithm>

// Folds a message, splits it into words and walks them from left to right, looking each up in hash
// tables. The constructor fills the tables of whole names from the map; setWithinRange() and
// setShown() then build the tables of short forms, which leave out what the constructor recorded.
// At each word find() weighs a whole name against a longer ship's name, tries short forms only
// where neither matched, and lets the report checks decide on names that are also words or ships.
static QString withoutDashes(const QString &text)
{
    return QString(text).remove(u'-');
}

static bool isLetters(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// The short forms of a folded name, longest first; some may be shorter than three characters.
static QStringList shortFormsOfName(const QString &folded)
{
    // "x-7omu" gives "x7omu", "x-7o", "x7om", "x-7" and "x7o". A name without dashes gives the
    // same form more than once, which both callers must bear.
    const QString bare = withoutDashes(folded);
    return {bare, folded.left(4), bare.left(4), folded.left(3), bare.left(3)};
}

SystemNameFinder::SystemNameFinder(const StarMap &map, const IntelWords &words)
    : map(map)
    , words(words)
{
    names.reserve(map.size());
    for (int index = 0; index < map.size(); ++index) {
        const QString folded = map.system(index).name.toCaseFolded();
        names.insert(folded, index);
        const QList<QStringView> parts = IntelWords::words(folded);
        if (parts.size() > 1) {
            firstWords.insert(parts.first().toString());
            longestName = qMax(longestName, int(parts.size()));
        }
        // A name that is both a common word and a ship's goes into wordNames alone, so
        // isReported() decides on it.
        if (words.isCommonWord(folded))
            wordNames.insert(index);
        else if (words.isShipName(folded))
            shipNamed.insert(index);
        for (const QString &form : shortFormsOfName(folded)) {
            if (isLetters(form) && words.isCommonWord(form))
                commonStarts.insert(form);
        }
    }
}

SystemNameFinder::ShortForms SystemNameFinder::shortFormsOf(const QList<int> &systems) const
{
    ShortForms forms;
    for (const int system : systems) {
        for (const QString &form : shortFormsOfName(map.system(system).name.toCaseFolded())) {
            // Checked against the names of the whole map, not just the given systems, so a form
            // never hides another system's full name.
            if (form.size() < 3 || names.contains(form) || commonStarts.contains(form)
                || words.isShipName(form))
                continue;
            auto found = forms.find(form);
            // The same system may bring a form twice without harm. Once ambiguous, a form stays
            // so, since -1 differs from every index.
            if (found == forms.end())
                forms.insert(form, system);
            else if (*found != system)
                *found = ambiguous;
        }
    }
    return forms;
}

void SystemNameFinder::setWithinRange(const QList<int> &systems)
{
    rangeForms = shortFormsOf(systems);
}

void SystemNameFinder::setShown(const QList<int> &systems)
{
    shownForms = shortFormsOf(systems);
}

bool SystemNameFinder::isPlace(QStringView folded) const
{
    return words.means(folded, IntelWords::Meaning::Place);
}

bool SystemNameFinder::isReported(const QList<QStringView> &parts, qsizetype at,
                                  qsizetype length) const
{
    if (at + length < parts.size() && words.isReportMark(parts[at + length]))
        return true;
    if (at >= 1 && words.isReportMark(parts[at - 1]))
        return true;
    return at >= 2 && isPlace(parts[at - 1]) && words.isReportMark(parts[at - 2]);
}

bool SystemNameFinder::isShipNamedReported(const QList<QStringView> &parts, qsizetype at) const
{
    // Comes first so that a count overrules whatever follows: "3 naga +3" still counts ships.
    if (at >= 1 && IntelWords::countOf(parts[at - 1]))
        return false;
    if (at >= 1 && isPlace(parts[at - 1]))
        return true;
    // A ship's name right after does not count as a report, so ships listed in a row name no
    // system.
    return at + 1 < parts.size() && words.isReportMark(parts[at + 1])
            && !words.isShipName(parts[at + 1].toString());
}

QList<SystemNameFinder::Mention> SystemNameFinder::find(QStringView message) const
{
    const QString folded = message.toString().toCaseFolded();
    const QList<QStringView> parts = IntelWords::words(folded);
    QList<Mention> found;
    const auto mention = [&](int system, qsizetype at, qsizetype length, bool inRange) {
        const bool gate = at + length < parts.size()
                && words.means(parts[at + length], IntelWords::Meaning::Gate);
        const QStringView last = parts[at + length - 1];
        // The words are views into folded, so subtracting pointers gives the offset just past the
        // mention's last word, where a "*" would stand.
        const qsizetype end = last.data() + last.size() - folded.data();
        found.append(
                {system, gate, at, length, inRange, end < folded.size() && folded[end] == u'*'});
    };
    for (qsizetype i = 0; i < parts.size();) {
        int system = -1;
        qsizetype length = 1;
        if (firstWords.contains(parts[i].toString())) {
            // Runs from the longest possible name down, so the first hit is the longest; single
            // words are left to the lookup below.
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
        const QString word = parts[i].toString();
        if (system < 0)
            system = names.value(word, -1);
        // For "amarr shuttle" the system matches one word and the ship two, so both words are
        // skipped. A ship of one word never passes this test and goes on to the checks below.
        if (const IntelWords::Ship *ship = words.shipAt(parts, i);
            ship && ship->words.size() > (system >= 0 ? length : 1)) {
            i += ship->words.size();
            continue;
        }
        if (system >= 0) {
            const bool counts = wordNames.contains(system) ? isReported(parts, i, length)
                    : shipNamed.contains(system)           ? isShipNamedReported(parts, i)
                                                           : true;
            if (counts)
                mention(system, i, length, true);
        } else {
            const int inRange = rangeForms.value(word, ambiguous);
            const int shown = shownForms.value(word, ambiguous);
            if (inRange >= 0)
                mention(inRange, i, 1, true);
            // One word can fit one system within range and another on the map, which gives two
            // mentions at the same place; the same system is mentioned once, as within range.
            if (shown >= 0 && shown != inRange)
                mention(shown, i, 1, false);
        }
        i += length;
    }
    return found;
}

std::optional<int> SystemNameFinder::wordNameAlone(QStringView message) const
{
    const QString folded = message.toString().toCaseFolded();
    QStringList parts;
    for (const QStringView word : IntelWords::words(folded))
        parts.append(word.toString());
    // Joining with single spaces gives the form of the keys in names, however the message spaced
    // its words.
    const int system = names.value(parts.join(u' '), -1);
    if (system < 0 || !wordNames.contains(system))
        return std::nullopt;
    return system;
}
