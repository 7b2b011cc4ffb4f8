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
            file.skip(size % 2);
        } else if (chunk.startsWith("data")) {
            if (byteRate == 0)
                return std::nullopt;
            const qint64 bytes = qMin<qint64>(size, file.size() - file.pos());
            return std::chrono::milliseconds(bytes * 1000 / byteRate);
        } else if (file.skip(size + size % 2) < size) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

AlarmSounds::AlarmSounds(QObject *parent)
    : QObject(parent)
{
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, this, [this] { end(true); });
}

AlarmSounds::~AlarmSounds() = default;

void AlarmSounds::load(const QStringList &names)
{
    for (const QString &sound : names) {
        // A file that was not there, or not a WAV, may be by now.
        const auto known = sounds.constFind(sound);
        if (known == sounds.cend() || (!known->effect && !known->problem.isEmpty()))
            loadAnew(sound);
    }
}

AlarmSounds::Sound &AlarmSounds::loaded(const QString &sound)
{
    const auto known = sounds.find(sound);
    if (known != sounds.end())
        return *known;
    return loadAnew(sound);
}

AlarmSounds::Sound &AlarmSounds::loadAnew(const QString &sound)
{
    Sound &entry = sounds[sound];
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

void AlarmSounds::makeEffect(const QString &sound, Sound &entry)
{
    const QString source = Alarms::sourceOf(sound);
    entry.effect = new QSoundEffect(this);
    connect(entry.effect, &QSoundEffect::statusChanged, this, [this, sound] {
        Sound &known = sounds[sound];
        if (known.effect->status() != QSoundEffect::Error)
            return;
        known.problem = QStringLiteral("Qt Multimedia cannot decode it");
        failed(sound, known.problem);
        if (playing == sound)
            end(false);
    });
    entry.effect->setSource(source.startsWith(u':') ? QUrl(QStringLiteral("qrc") + source)
                                                    : QUrl::fromLocalFile(source));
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
    Sound &entry = loaded(sound);
    // Found anew at each alarm: a device may come or go while the program runs.
    if (entry.problem.isEmpty() && QMediaDevices::audioOutputs().isEmpty())
        failed(sound, QStringLiteral("no audio output device"));
    else if (entry.problem.isEmpty() && !entry.effect)
        makeEffect(sound, entry);
    playing = sound;
    number = asked;
    if (!entry.effect || !entry.problem.isEmpty()) {
        end(false);
        return;
    }
    told.remove(sound);
    entry.effect->setVolume(qBound(0, volume, 100) / 100.0);
    entry.effect->play();
    bound.start(entry.length + endMargin);
}

void AlarmSounds::stop()
{
    if (playing.isEmpty())
        return;
    bound.stop();
    if (QSoundEffect *effect = sounds.value(playing).effect)
        effect->stop();
    playing.clear();
}

void AlarmSounds::end(bool played)
{
    if (playing.isEmpty())
        return;
    bound.stop();
    playing.clear();
    emit ended(number, played);
}
