// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/systemnamefinder.h"
#include "intel/starmap.h"
#include "intel/wordlist.h"

#include <algorithm>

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
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

static bool isDigits(QStringView text)
{
    return !text.isEmpty()
            && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The short forms of a folded name, longest first; some may be shorter than three characters.
static QStringList shortFormsOfName(const QString &folded)
{
    const QString bare = withoutDashes(folded);
    return {bare, folded.left(4), bare.left(4), folded.left(3), bare.left(3)};
}

static bool isPlace(QStringView word)
{
    return word == u"in" || word == u"at" || word == u"on";
}

SystemNameFinder::SystemNameFinder(const StarMap &map, const WordList &commonWords,
                                   const WordList &shipNames)
    : map(map)
{
    for (const QString &ship : shipNames.spellings().keys()) {
        const QList<QStringView> parts = words(ship);
        if (parts.size() != 1 || parts.first().size() != ship.size())
            continue;
        noShortForms.insert(ship);
        if (!commonWords.containsFolded(ship))
            ships.insert(ship);
    }
    names.reserve(map.size());
    for (int index = 0; index < map.size(); ++index) {
        const QString folded = map.system(index).name.toCaseFolded();
        names.insert(folded, index);
        const QList<QStringView> parts = words(folded);
        if (parts.size() > 1) {
            firstWords.insert(parts.first().toString());
            longestName = qMax(longestName, int(parts.size()));
        }
        if (commonWords.containsFolded(folded))
            wordNames.insert(index);
        else if (noShortForms.contains(folded))
            shipNamed.insert(index);
        for (const QString &form : shortFormsOfName(folded)) {
            if (isLetters(form) && commonWords.containsFolded(form))
                noShortForms.insert(form);
        }
    }
}

SystemNameFinder::ShortForms SystemNameFinder::shortFormsOf(const QList<int> &systems) const
{
    ShortForms forms;
    for (const int system : systems) {
        for (const QString &form : shortFormsOfName(map.system(system).name.toCaseFolded())) {
            if (form.size() < 3 || names.contains(form) || noShortForms.contains(form))
                continue;
            auto found = forms.find(form);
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

std::optional<int> SystemNameFinder::countOf(QStringView folded)
{
    QStringView digits = folded;
    if (digits.size() > 1 && digits.endsWith(u'x'))
        digits.chop(1);
    else if (digits.size() > 1 && digits.startsWith(u'x'))
        digits = digits.sliced(1);
    // A count beyond any fleet's is a number of another kind.
    if (!isDigits(digits) || digits.size() > 4)
        return std::nullopt;
    return digits.toInt();
}

bool SystemNameFinder::isReportMark(QStringView folded) const
{
    static const QSet<QString> marks{
            QStringLiteral("nv"),       QStringLiteral("red"),   QStringLiteral("reds"),
            QStringLiteral("neut"),     QStringLiteral("neuts"), QStringLiteral("hostile"),
            QStringLiteral("hostiles"), QStringLiteral("clr"),   QStringLiteral("clear")};
    if (countOf(folded))
        return true;
    const QString text = folded.toString();
    return marks.contains(text) || ships.contains(text);
}

bool SystemNameFinder::isReported(const QList<QStringView> &parts, qsizetype at,
                                  qsizetype length) const
{
    if (at + length < parts.size() && isReportMark(parts[at + length]))
        return true;
    if (at >= 1 && isReportMark(parts[at - 1]))
        return true;
    return at >= 2 && isPlace(parts[at - 1]) && isReportMark(parts[at - 2]);
}

bool SystemNameFinder::isShipNamedReported(const QList<QStringView> &parts, qsizetype at) const
{
    if (at >= 1 && countOf(parts[at - 1]))
        return false;
    if (at >= 1 && isPlace(parts[at - 1]))
        return true;
    return at + 1 < parts.size() && isReportMark(parts[at + 1])
            && !ships.contains(parts[at + 1].toString());
}

QList<QStringView> SystemNameFinder::words(QStringView message)
{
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
    const QString folded = message.toString().toCaseFolded();
    const QList<QStringView> parts = words(folded);
    QList<Mention> found;
    const auto mention = [&](int system, qsizetype at, qsizetype length, bool inRange) {
        for (Mention &earlier : found) {
            if (earlier.system == system) {
                earlier.inRange = earlier.inRange || inRange;
                return;
            }
        }
        const bool gate = at + length < parts.size() && parts[at + length] == u"gate";
        found.append({system, gate, at, length, inRange});
    };
    for (qsizetype i = 0; i < parts.size();) {
        int system = -1;
        qsizetype length = 1;
        if (firstWords.contains(parts[i].toString())) {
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
            if (shown >= 0 && shown != inRange)
                mention(shown, i, 1, false);
        }
        i += length;
    }
    return found;
}
