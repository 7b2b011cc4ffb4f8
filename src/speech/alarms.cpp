// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/alarms.h"

#include <QDir>
#include <QLocale>
#include <QSettings>

// Holds the defaults for how alerts sound and turns a player's choices into settings and back.
// Reading lays each valid stored value over its default; writing compares with those same defaults
// and removes the keys that match, so both directions must share one set. The choices by distance
// sit in a list indexed by jumps, which the constructor fills and the other methods then index
// without checking its size.
static const QString none = QStringLiteral("none");

QStringList Alarms::builtInSounds()
{
    // Made by scripts/make-sounds.sh: sharp to soft.
    return {QStringLiteral("alarm"), QStringLiteral("siren"), QStringLiteral("chime"),
            QStringLiteral("ping")};
}

bool Alarms::isBuiltIn(const QString &sound)
{
    return builtInSounds().contains(sound);
}

QString Alarms::sourceOf(const QString &sound)
{
    // "chime" becomes ":/sounds/chime.wav", while a path comes back as it is. Names match by exact
    // case, so "Chime" would be taken for a path.
    return isBuiltIn(sound) ? QStringLiteral(":/sounds/") + sound + QStringLiteral(".wav") : sound;
}

static Alarm defaultAtDistance(int jumps)
{
    switch (jumps) {
    case 0:
        return {QStringLiteral("alarm"), 100, true};
    case 1:
        return {QStringLiteral("alarm"), 80, true};
    case 2:
        return {QStringLiteral("chime"), 60, true};
    default:
        return {QString(), 100, true};
    }
}

static const Alarm defaultForList{QString(), 100, true};

Alarms::Alarms()
    : list(defaultForList)
{
    // Both ends count, so the list gets 11 entries, for 0 to 10 jumps.
    for (int jumps = 0; jumps <= farthest; ++jumps)
        distances.append(defaultAtDistance(jumps));
}

Alarm Alarms::atDistance(int jumps) const
{
    // 14 jumps reads the entry for 10, and a negative count the one for 0.
    return distances.at(qBound(0, jumps, farthest));
}

void Alarms::setAtDistance(int jumps, const Alarm &alarm)
{
    distances[qBound(0, jumps, farthest)] = alarm;
}

QStringList Alarms::sounds() const
{
    QStringList all;
    // The list's alarm comes last; the defaults give "alarm", then "chime".
    for (const Alarm &alarm : distances + QList<Alarm>{list}) {
        if (!alarm.sound.isEmpty() && !all.contains(alarm.sound))
            all.append(alarm.sound);
    }
    return all;
}

// The alarm that the keys under group give, each key that is missing or bad of the fallback.
static Alarm readAlarm(QSettings &settings, const QString &group, const Alarm &fallback)
{
    Alarm alarm = fallback;
    const QString sound = settings.value(group + QStringLiteral("/sound")).toString();
    // A missing key reads as an empty string, so silence needs a word of its own. A value that is
    // not recognised leaves the fallback's sound.
    if (sound == none)
        alarm.sound.clear();
    else if (Alarms::isBuiltIn(sound) || QDir::isAbsolutePath(sound))
        alarm.sound = sound;
    bool ok = false;
    const int volume = settings.value(group + QStringLiteral("/volume")).toString().toInt(&ok);
    // toInt() gives 0 for text that is no number; without ok, such a value would mute the alarm.
    if (ok && volume >= 0 && volume <= 100)
        alarm.volume = volume;
    const QString speak = settings.value(group + QStringLiteral("/speak")).toString();
    if (speak == u"true" || speak == u"false")
        alarm.speak = speak == u"true";
    return alarm;
}

// Only what differs from the defaults is written, so that a default changed later reaches
// every player who kept it.
static void keep(QSettings &settings, const QString &key, bool set, const QVariant &value)
{
    // The removal matters when the player goes back to a default: the old value would otherwise be
    // read again.
    if (set)
        settings.setValue(key, value);
    else
        settings.remove(key);
}

static void writeAlarm(QSettings &settings, const QString &group, const Alarm &alarm,
                       const Alarm &fallback, bool withSpeak)
{
    // Silence at 1 jump is written as "none", as the default there is "alarm"; at 3 jumps silence
    // is the default, so the key is removed.
    keep(settings, group + QStringLiteral("/sound"), alarm.sound != fallback.sound,
         alarm.sound.isEmpty() ? none : alarm.sound);
    keep(settings, group + QStringLiteral("/volume"), alarm.volume != fallback.volume,
         alarm.volume);
    if (withSpeak)
        keep(settings, group + QStringLiteral("/speak"), alarm.speak != fallback.speak,
             alarm.speak ? QStringLiteral("true") : QStringLiteral("false"));
}

Alarms Alarms::read(QSettings &settings)
{
    Alarms alarms;
    for (int jumps = 0; jumps <= farthest; ++jumps)
        alarms.distances[jumps] = readAlarm(settings, QStringLiteral("alarms/%1").arg(jumps),
                                            defaultAtDistance(jumps));
    alarms.list = readAlarm(settings, QStringLiteral("alarms/list"), defaultForList);
    // An entry is always spoken.
    alarms.list.speak = true;

    const QString language = settings.value(QStringLiteral("speech/language")).toString();
    // Keeps a name only if QLocale gives it back unchanged: "en_US" passes, while "en" comes back
    // with a territory added and is dropped.
    if (!language.isEmpty() && QLocale(language).name() == language)
        alarms.speech.language = language;
    alarms.speech.name = settings.value(QStringLiteral("speech/voice")).toString();
    bool ok = false;
    const double rate = settings.value(QStringLiteral("speech/rate")).toString().toDouble(&ok);
    if (ok && rate >= -1.0 && rate <= 1.0)
        alarms.speech.rate = rate;
    const int volume = settings.value(QStringLiteral("speech/volume")).toString().toInt(&ok);
    if (ok && volume >= 0 && volume <= 100)
        alarms.speech.volume = volume;
    return alarms;
}

void Alarms::write(QSettings &settings) const
{
    for (int jumps = 0; jumps <= farthest; ++jumps)
        writeAlarm(settings, QStringLiteral("alarms/%1").arg(jumps), distances[jumps],
                   defaultAtDistance(jumps), true);
    writeAlarm(settings, QStringLiteral("alarms/list"), list, defaultForList, false);
    keep(settings, QStringLiteral("speech/language"), !speech.language.isEmpty(), speech.language);
    keep(settings, QStringLiteral("speech/voice"), !speech.name.isEmpty(), speech.name);
    // A rate set to 0 is stored, while an unset one removes the key, so the 0 from value_or() does
    // not reach the settings then.
    keep(settings, QStringLiteral("speech/rate"), speech.rate.has_value(), speech.rate.value_or(0));
    keep(settings, QStringLiteral("speech/volume"), speech.volume.has_value(),
         speech.volume.value_or(0));
}
