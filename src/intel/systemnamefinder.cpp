// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/systemnamefinder.h"
#include "intel/starmap.h"

static bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'-';
}

static QString withoutDashes(const QString &text)
{
    return QString(text).remove(u'-');
}

SystemNameFinder::SystemNameFinder(const StarMap &map)
    : map(map)
{
    names.reserve(map.size());
    for (int index = 0; index < map.size(); ++index) {
        const QString folded = map.system(index).name.toCaseFolded();
        names.insert(folded, index);
        const QList<QStringView> parts = words(folded);
        if (parts.size() > 1) {
            firstWords.insert(parts.first().toString());
            longestName = qMax(longestName, int(parts.size()));
        }
    }
}

void SystemNameFinder::setNearby(const QList<int> &systems)
{
    shortForms.clear();
    const auto add = [this](const QString &form, int system) {
        if (form.size() < 3 || names.contains(form))
            return;
        auto found = shortForms.find(form);
        if (found == shortForms.end())
            shortForms.insert(form, system);
        else if (*found != system)
            *found = ambiguous;
    };
    for (const int system : systems) {
        const QString folded = map.system(system).name.toCaseFolded();
        const QString bare = withoutDashes(folded);
        add(bare, system);
        for (const QString &name : {folded, bare}) {
            add(name.left(3), system);
            add(name.left(4), system);
        }
    }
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
    const auto mention = [&](int system, qsizetype next) {
        const bool gate = next < parts.size() && parts[next] == u"gate";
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
        if (system < 0) {
            const QString word = parts[i].toString();
            system = names.value(word, -1);
            if (system < 0)
                system = shortForms.value(word, ambiguous);
        }
        if (system >= 0)
            mention(system, i + length);
        i += length;
    }
    return found;
}
