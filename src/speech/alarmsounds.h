// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef ALARMSOUNDS_H
#define ALARMSOUNDS_H

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <optional>

QT_BEGIN_NAMESPACE
class QIODevice;
class QSoundEffect;
QT_END_NAMESPACE

// The alarm sounds, played through Qt Multimedia in the GUI thread, where Qt has set up the
// platform's audio for it (on Windows, COM).
//
// Its rules:
// - A sound is a built-in sound's name or a WAV file's path (Alarms::sourceOf()). Each is looked
//   at once, when load() or play() first names it: its file, and its length from its WAV
//   header. A file that could not be loaded is tried again when load() names it again.
// - Each play has an effect of its own, made then and let go once Qt tells that it has stopped:
//   Qt 6.4 on PulseAudio drops some of the plays of an effect played again and again, and a
//   program that plays no sound never sets up audio.
// - play() plays a sound at a volume (0 to 100 percent of its own, linearly) and tells ended()
//   with its number and true once it has played: its length after it began and a little more, as
//   Qt tells the end of a sound only long after it is heard. It stops a sound before it that
//   has not ended so, which then tells nothing; one that has is left to sound to its end.
// - A sound that cannot be played (a file that is gone, cannot be read or is no WAV file, a WAV
//   that Qt Multimedia cannot decode, no audio output device) is told by message(), "Alarm sound
//   cannot be played: <sound>: <reason>", once for that sound until it plays again, and ended()
//   tells its number and false at once.
class AlarmSounds : public QObject
{
    Q_OBJECT

public:
    // How long after its own length a sound is taken to have ended, for the audio server's delay.
    static constexpr std::chrono::milliseconds endMargin{150};

    explicit AlarmSounds(QObject *parent = nullptr);
    ~AlarmSounds() override;

    void load(const QStringList &sounds);
    void play(quint64 number, const QString &sound, int volume);
    void stop();

    // How long a WAV file of samples (PCM or floating point) plays, from its header; none for
    // another file.
    static std::optional<std::chrono::milliseconds> wavLength(QIODevice &file);

signals:
    void ended(quint64 number, bool played);
    void message(const QString &text);

private:
    struct Sound
    {
        std::chrono::milliseconds length{0};
        // Why it cannot be played; empty while it can.
        QString problem;
    };

    Sound &loaded(const QString &sound);
    Sound &loadAnew(const QString &sound);
    void playEffect(const QString &sound, int volume);
    void failed(const QString &sound, const QString &problem);
    void end(bool played);

    QHash<QString, Sound> sounds;
    // The effect of the sound played last, until it stops.
    QSoundEffect *effect = nullptr;
    // The sounds whose failure was told, until they play again.
    QSet<QString> told;
    // The sound that plays, and its number.
    QString playing;
    quint64 number = 0;
    QTimer bound{this};
};

#endif // ALARMSOUNDS_H
