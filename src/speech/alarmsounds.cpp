// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "speech/alarmsounds.h"
#include "speech/alarms.h"

#include <QAudioDevice>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>

// The data's bytes at the format's bytes a second.
std::optional<std::chrono::milliseconds> AlarmSounds::wavLength(QIODevice &file)
{
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.sliced(8, 4) != "WAVE")
        return std::nullopt;
    // Stays 0 until a format chunk is read, which shows a data chunk that comes too early and
    // would mean dividing by zero.
    quint32 byteRate = 0;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return std::nullopt;
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("fmt ")) {
            const QByteArray format = file.read(size);
            if (format.size() < 16)
                return std::nullopt;
            const quint16 tag = qFromLittleEndian<quint16>(format.constData());
            // PCM, floating point, or either in the extensible form.
            if (tag != 1 && tag != 3 && tag != 0xfffe)
                return std::nullopt;
            byteRate = qFromLittleEndian<quint32>(format.constData() + 8);
            // RIFF pads a chunk of odd size with one byte, which its size leaves out.
            file.skip(size % 2);
        } else if (chunk.startsWith("data")) {
            if (byteRate == 0)
                return std::nullopt;
            // A header may claim more data than the file holds, so the bytes left set the limit.
            // 44100 bytes at 88200 a second give 500 ms.
            const qint64 bytes = qMin<qint64>(size, file.size() - file.pos());
            return std::chrono::milliseconds(bytes * 1000 / byteRate);
        } else if (file.skip(size + size % 2) < size) {
            // The chunk is cut short. A missing pad byte alone is let pass, as the skip is
            // compared with the bare size.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

AlarmSounds::AlarmSounds(QObject *parent)
    : QObject(parent)
{
    bound.setSingleShot(true);
    // The timer, not the effect, decides when a sound counts as played.
    connect(&bound, &QTimer::timeout, this, [this] { end(true); });
}

AlarmSounds::~AlarmSounds() = default;

void AlarmSounds::load(const QStringList &names)
{
    for (const QString &sound : names) {
        // A file that was not there, or not a WAV, may be by now.
        const auto known = sounds.constFind(sound);
        if (known == sounds.cend() || !known->problem.isEmpty())
            loadAnew(sound);
    }
}

AlarmSounds::Sound &AlarmSounds::loaded(const QString &sound)
{
    // A failed entry is handed back too, so play() does not try a bad file again; load() does.
    const auto known = sounds.find(sound);
    if (known != sounds.end())
        return *known;
    return loadAnew(sound);
}

AlarmSounds::Sound &AlarmSounds::loadAnew(const QString &sound)
{
    Sound &entry = sounds[sound];
    // Clears the problem of an earlier try, so that a file that has since become playable counts
    // as such.
    entry = Sound();
    const QString source = Alarms::sourceOf(sound);
    QFile file(source);
    std::optional<std::chrono::milliseconds> length;
    if (!file.exists())
        entry.problem = QStringLiteral("no such file");
    else if (!file.open(QIODevice::ReadOnly))
        entry.problem = QStringLiteral("it cannot be read: ") + file.errorString();
    else if (!(length = wavLength(file)))
        entry.problem = QStringLiteral("it is not a WAV file of samples");
    if (!entry.problem.isEmpty()) {
        failed(sound, entry.problem);
        return entry;
    }
    entry.length = *length;
    return entry;
}

void AlarmSounds::playEffect(const QString &sound, int volume)
{
    // One before it that has ended its turn is left to end by itself: the audio server may not
    // have sounded all of it yet.
    auto *made = new QSoundEffect(this);
    effect = made;
    // Connected before setSource(), so that an error raised while loading is not missed. The
    // captured pointer tells this effect from a later one, whose turn it must not end.
    connect(made, &QSoundEffect::statusChanged, this, [this, sound, made] {
        if (made->status() != QSoundEffect::Error)
            return;
        Sound &known = sounds[sound];
        known.problem = QStringLiteral("Qt Multimedia cannot decode it");
        failed(sound, known.problem);
        if (effect == made && playing == sound)
            end(false);
    });
    connect(made, &QSoundEffect::playingChanged, this, [this, made] {
        // The signal also comes when playing starts.
        if (made->isPlaying())
            return;
        if (effect == made)
            effect = nullptr;
        // Deleted later, as the effect is still emitting this signal.
        made->deleteLater();
    });
    const QString source = Alarms::sourceOf(sound);
    // A resource path such as ":/sounds/chime.wav" has to become "qrc:/sounds/chime.wav" to be a
    // URL.
    made->setSource(source.startsWith(u':') ? QUrl(QStringLiteral("qrc") + source)
                                            : QUrl::fromLocalFile(source));
    made->setVolume(qBound(0, volume, 100) / 100.0);
    made->play();
}

void AlarmSounds::failed(const QString &sound, const QString &problem)
{
    if (told.contains(sound))
        return;
    told.insert(sound);
    emit message(QStringLiteral("Alarm sound cannot be played: ") + sound + QStringLiteral(": ")
                 + problem);
}

void AlarmSounds::play(quint64 asked, const QString &sound, int volume)
{
    stop();
    const Sound &entry = loaded(sound);
    // Set before the checks below, because end() tells nothing while no sound is marked as
    // playing.
    playing = sound;
    number = asked;
    if (!entry.problem.isEmpty()) {
        end(false);
        return;
    }
    // Found anew at each alarm: a device may come or go while the program runs.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        failed(sound, QStringLiteral("no audio output device"));
        end(false);
        return;
    }
    told.remove(sound);
    // A sound of 500 ms ends its turn after 650 ms. Started before the effect, so that an error
    // raised at once finds the timer running and end() stops it.
    bound.start(entry.length + endMargin);
    playEffect(sound, volume);
}

void AlarmSounds::stop()
{
    // A sound whose turn is over is not marked as playing, so its effect sounds on.
    if (playing.isEmpty())
        return;
    bound.stop();
    if (effect)
        effect->stop();
    playing.clear();
}

void AlarmSounds::end(bool played)
{
    if (playing.isEmpty())
        return;
    bound.stop();
    // Cleared before the signal, so that a slot that calls play() from ended() does not have its
    // new sound wiped.
    playing.clear();
    emit ended(number, played);
}
