// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef ALARMSDIALOG_H
#define ALARMSDIALOG_H

#include "speech/alarms.h"

#include <QDialog>
#include <QList>

QT_BEGIN_NAMESPACE
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
QT_END_NAMESPACE

class AlertSpeech;

// Settings > Alarms…: how alerts sound at each distance, and the voice that says them.
//
// Its rules:
// - One row for each distance from "In system" to Alarms::farthest jumps, and one for alert.list
//   entries: a sound (none, one of the program's own, or a WAV file of the player's, picked with
//   a file dialog), its volume, whether the alert is spoken (an entry always is), and a button
//   that plays the row as it would sound: the sound, then a sample alert at that distance.
// - Below them, the language and the voice of the speech engine (Qt lists the voices of one
//   language at a time, so the language comes first), its rate and its volume, each "Default" for
//   the platform's own, and a button that speaks a sample alert. The voice is heard as it is
//   changed; Cancel puts back the one that was.
// - OK keeps what the dialog shows (alarms()); Restore Defaults shows the defaults.
class AlarmsDialog : public QDialog
{
    Q_OBJECT

public:
    // The speech must outlive the dialog.
    AlarmsDialog(const Alarms &alarms, AlertSpeech &speech, QWidget *parent = nullptr);

    Alarms alarms() const;

private:
    struct Row
    {
        QComboBox *sound;
        QSpinBox *volume;
        QCheckBox *speak; // none for entries
    };

    void display(const Alarms &alarms);
    void showSound(QComboBox *box, const QString &sound);
    void pickFile(QComboBox *box, int previous);
    Alarm alarmOf(const Row &row) const;
    Voice voice() const;
    void voicesListed(const QStringList &languages, const QString &language,
                      const QStringList &voices);

    AlertSpeech &speech;
    const Voice voiceBefore;
    QList<Row> distances;
    Row list{};
    QComboBox *language = nullptr;
    QComboBox *voiceName = nullptr;
    QDoubleSpinBox *rate = nullptr;
    QSpinBox *volume = nullptr;
    // The voice to select once the engine has listed those of its language.
    QString wantedVoice;
    bool languagesListed = false;
};

#endif // ALARMSDIALOG_H
