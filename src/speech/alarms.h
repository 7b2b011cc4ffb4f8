// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef ALARMS_H
#define ALARMS_H

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

QT_BEGIN_NAMESPACE
class QSettings;
QT_END_NAMESPACE

// How the player wants to hear an alert: at each distance, a sound before it, its volume and
// whether it is spoken; the same for alert.list entries, which are always spoken; and the voice
// that says all of them.
//
// Its rules:
// - A sound is none, one of the program's own (builtInSounds(), by name), or a WAV file of the
//   player's, by its absolute path. A volume is 0 to 100 percent.
// - Distances run from 0 jumps (in system) to farthest; a farther one is heard as farthest is.
// - Kept in the settings as "alarms/<jumps>/sound" ("none", a built-in sound's name or a path),
//   "alarms/<jumps>/volume" and "alarms/<jumps>/speak" ("true" or "false"), "alarms/list/sound"
//   and "alarms/list/volume", and "speech/language" (as "en_US"), "speech/voice" (its name),
//   "speech/rate" (-1.0 to 1.0) and "speech/volume" (0 to 100). A key that is missing, or whose
//   value is none of these, has its default; only what differs from the defaults is written.
// - The defaults: a sharp alarm in system and at 1 jump, a softer one at 2 jumps, speech at every
//   distance, no sound before an alert.list entry, and the platform's own voice.
struct Alarm
{
    // Empty for none.
    QString sound;
    int volume = 100;
    bool speak = true;

    friend bool operator==(const Alarm &a, const Alarm &b)
    {
        return a.sound == b.sound && a.volume == b.volume && a.speak == b.speak;
    }
    friend bool operator!=(const Alarm &a, const Alarm &b) { return !(a == b); }
};

// The speech engine's settings; none of them set leaves the platform's own.
struct Voice
{
    // As QLocale::name() gives it: "en_US"; empty for the platform's.
    QString language;
    // As the engine names it; empty for the language's default.
    QString name;
    std::optional<double> rate;
    std::optional<int> volume;

    friend bool operator==(const Voice &a, const Voice &b)
    {
        return a.language == b.language && a.name == b.name && a.rate == b.rate
                && a.volume == b.volume;
    }
    friend bool operator!=(const Voice &a, const Voice &b) { return !(a == b); }
};

class Alarms
{
public:
    static constexpr int farthest = 10;

    // The program's own sounds, by name.
    static QStringList builtInSounds();
    // Where a sound is played from: a built-in sound's resource, or the player's file.
    static QString sourceOf(const QString &sound);
    static bool isBuiltIn(const QString &sound);

    // The defaults.
    Alarms();

    static Alarms read(QSettings &settings);
    void write(QSettings &settings) const;

    Alarm atDistance(int jumps) const;
    void setAtDistance(int jumps, const Alarm &alarm);
    Alarm forList() const { return list; }
    void setForList(const Alarm &alarm) { list = alarm; }
    Voice voice() const { return speech; }
    void setVoice(const Voice &voice) { speech = voice; }

    // Every sound that some alarm plays, each once.
    QStringList sounds() const;

    friend bool operator==(const Alarms &a, const Alarms &b)
    {
        return a.distances == b.distances && a.list == b.list && a.speech == b.speech;
    }

private:
    QList<Alarm> distances;
    Alarm list;
    Voice speech;
};

#endif // ALARMS_H
