// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "alarmsdialog.h"
#include "intel/distancealert.h"
#include "speech/alertspeech.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

// The sound box's entry that asks for a file, by its data.
static const QString pickAFile = QStringLiteral("*file*");

// The label of a distance's row: 0 gives "In system", 1 gives "1 jump" and 4 gives "4 jumps". The
// text is translated, so object names are made from the plain number instead.
static QString distanceText(int jumps)
{
    if (jumps == 0)
        return AlarmsDialog::tr("In system");
    return jumps == 1 ? AlarmsDialog::tr("1 jump") : AlarmsDialog::tr("%1 jumps").arg(jumps);
}

// What a row's button says after its sound: an alert as it would come at that distance.
static QString sampleAt(int jumps)
{
    return QStringLiteral("Jita, %1, 3 hostiles").arg(DistanceAlert::spokenDistance(jumps));
}

// Keeps a reference to the speech object, which must therefore outlive the dialog. The voice in
// use on opening is kept in voiceBefore, because changes to the voice take effect at once and have
// to be undone if the dialog is rejected.
AlarmsDialog::AlarmsDialog(const Alarms &alarms, AlertSpeech &speech, QWidget *parent)
    : QDialog(parent)
    , speech(speech)
    , voiceBefore(alarms.voice())
    , wantedVoice(alarms.voice().name)
{
    setObjectName(QStringLiteral("dialogAlarms"));
    setWindowTitle(tr("Alarms"));
    auto *layout = new QVBoxLayout(this);

    auto *grid = new QGridLayout;
    const QStringList headers{tr("Distance"), tr("Sound"), tr("Volume"), tr("Spoken")};
    for (int column = 0; column < headers.size(); ++column) {
        auto *header = new QLabel(QStringLiteral("<b>%1</b>").arg(headers[column]), this);
        grid->addWidget(header, 0, column);
    }
    // Builds one line of the grid and hands back its boxes with the Play button, which each caller
    // connects to its own sample. Without a spoken box the row's speak is null, which alarmOf
    // reads as spoken.
    const auto addRow = [&](int at, const QString &name, const QString &key, bool spoken) {
        Row row{new QComboBox(this), new QSpinBox(this), spoken ? new QCheckBox(this) : nullptr};
        row.sound->setObjectName(QStringLiteral("comboBoxSound") + key);
        row.sound->setAccessibleName(tr("Sound: %1").arg(name));
        row.sound->addItem(tr("None"), QString());
        for (const QString &sound : Alarms::builtInSounds())
            row.sound->addItem(sound.at(0).toUpper() + sound.mid(1), sound);
        // Has to stay the last entry, since showSound places a file's entry by counting back from
        // the end.
        row.sound->addItem(tr("File…"), pickAFile);
        // Only a choice by the user sends activated, so filling the box from code never opens the
        // file dialog. The box is captured by value because the local row is gone by the time this
        // runs.
        connect(row.sound, &QComboBox::activated, this, [this, box = row.sound](int index) {
            if (box->itemData(index) == pickAFile)
                pickFile(box, box->property("shown").toInt());
            // The index to go back to if a later file dialog is cancelled, as the box by then
            // already stands on "File…". It is stored after pickFile, which has moved the box off
            // that entry.
            box->setProperty("shown", box->currentIndex());
        });
        row.volume->setObjectName(QStringLiteral("spinBoxVolume") + key);
        row.volume->setAccessibleName(tr("Volume: %1").arg(name));
        row.volume->setRange(0, 100);
        row.volume->setSuffix(tr(" %"));
        auto *play = new QPushButton(tr("Play"), this);
        play->setObjectName(QStringLiteral("pushButtonPlay") + key);
        play->setAccessibleName(tr("Play: %1").arg(name));
        grid->addWidget(new QLabel(name, this), at, 0);
        grid->addWidget(row.sound, at, 1);
        grid->addWidget(row.volume, at, 2);
        if (row.speak) {
            row.speak->setObjectName(QStringLiteral("checkBoxSpeak") + key);
            row.speak->setAccessibleName(tr("Spoken: %1").arg(name));
            grid->addWidget(row.speak, at, 3, Qt::AlignCenter);
        }
        grid->addWidget(play, at, 4);
        return std::make_pair(row, play);
    };
    for (int jumps = 0; jumps <= Alarms::farthest; ++jumps) {
        const auto [row, play]
                = addRow(jumps + 1, distanceText(jumps), QString::number(jumps), true);
        distances.append(row);
        connect(play, &QPushButton::clicked, this, [this, jumps] {
            // The row is read at the click, so Play uses what the boxes show now, accepted or not.
            this->speech.tryAlarm(alarmOf(distances[jumps]), sampleAt(jumps));
        });
    }
    const auto [entries, playEntry]
            = addRow(Alarms::farthest + 2, tr("alert.list entries"), QStringLiteral("List"), false);
    list = entries;
    connect(playEntry, &QPushButton::clicked, this, [this] {
        this->speech.tryAlarm(alarmOf(list), QStringLiteral("help, someone needs help"));
    });
    layout->addLayout(grid);

    auto *voiceBox = new QGroupBox(tr("Voice, for every alert"), this);
    auto *form = new QFormLayout(voiceBox);
    language = new QComboBox(voiceBox);
    language->setObjectName(QStringLiteral("comboBoxLanguage"));
    language->addItem(tr("Default"), QString());
    voiceName = new QComboBox(voiceBox);
    voiceName->setObjectName(QStringLiteral("comboBoxVoice"));
    voiceName->addItem(tr("Default"), QString());
    rate = new QDoubleSpinBox(voiceBox);
    rate->setObjectName(QStringLiteral("doubleSpinBoxRate"));
    // Below the engine's range stands "Default", the platform's own rate.
    rate->setRange(-1.1, 1.0);
    rate->setSingleStep(0.1);
    rate->setDecimals(1);
    rate->setSpecialValueText(tr("Default"));
    volume = new QSpinBox(voiceBox);
    volume->setObjectName(QStringLiteral("spinBoxSpeechVolume"));
    // The value -1 stands for "Default", which leaves 0 as a real volume.
    volume->setRange(-1, 100);
    volume->setSuffix(tr(" %"));
    volume->setSpecialValueText(tr("Default"));
    auto *sample = new QPushButton(tr("Speak a sample"), voiceBox);
    sample->setObjectName(QStringLiteral("pushButtonSpeakSample"));
    form->addRow(tr("Language:"), language);
    form->addRow(tr("Voice:"), voiceName);
    form->addRow(tr("Rate:"), rate);
    form->addRow(tr("Volume:"), volume);
    form->addRow(QString(), sample);
    layout->addWidget(voiceBox);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                                 | QDialogButtonBox::RestoreDefaults,
                                         this);
    buttons->setObjectName(QStringLiteral("buttonBoxAlarms"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("pushButtonOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("pushButtonCancel"));
    buttons->button(QDialogButtonBox::RestoreDefaults)
            ->setObjectName(QStringLiteral("pushButtonRestoreDefaults"));
    layout->addWidget(buttons);

    // Needs every box to exist, and comes before the connections below so that the first filling
    // is not taken for a change of voice.
    display(alarms);
    // The voice is heard as it is chosen.
    const auto voiceChanged = [this] {
        this->speech.setVoice(voice());
    };
    // A voice belongs to its language, so a new language drops the chosen one. wantedVoice must be
    // emptied before voiceChanged runs, since voice() falls back on it while the box stands at
    // "Default". The new names arrive through voicesListed.
    connect(language, &QComboBox::currentIndexChanged, this, [this, voiceChanged] {
        wantedVoice.clear();
        voiceName->clear();
        voiceName->addItem(tr("Default"), QString());
        voiceChanged();
        this->speech.listVoices(language->currentData().toString());
    });
    // Uses activated, so that refilling the box in voicesListed does not set the voice again.
    connect(voiceName, &QComboBox::activated, this, voiceChanged);
    connect(rate, &QDoubleSpinBox::valueChanged, this, voiceChanged);
    connect(volume, &QSpinBox::valueChanged, this, voiceChanged);
    connect(sample, &QPushButton::clicked, this, [this] {
        this->speech.tryAlarm(Alarm(), QStringLiteral("Sobaseki, 1 jump, 3 hostiles, Sabre"));
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, [this] { this->speech.setVoice(voiceBefore); });
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] {
                // display keeps the language box quiet, so the handler that would set the voice
                // and ask for its list does not run; both are done here.
                display(Alarms());
                this->speech.setVoice(voice());
                this->speech.listVoices(QString());
            });
    // Connected before the first request, so that an answer given at once is not missed.
    connect(&speech, &AlertSpeech::voicesListed, this, &AlarmsDialog::voicesListed);
    speech.listVoices(alarms.voice().language);
}

// Writes settings into the boxes; alarms() reads them back.
void AlarmsDialog::display(const Alarms &alarms)
{
    for (int jumps = 0; jumps <= Alarms::farthest; ++jumps) {
        const Alarm alarm = alarms.atDistance(jumps);
        showSound(distances[jumps].sound, alarm.sound);
        distances[jumps].volume->setValue(alarm.volume);
        distances[jumps].speak->setChecked(alarm.speak);
    }
    showSound(list.sound, alarms.forList().sound);
    list.volume->setValue(alarms.forList().volume);
    const Voice voice = alarms.voice();
    const QSignalBlocker quiet(language);
    int shown = language->findData(voice.language);
    // The engine may not have listed its languages yet. The saved one is added under its bare
    // code, so that it stays selected and is not lost on OK.
    if (shown < 0 && !voice.language.isEmpty()) {
        language->addItem(voice.language, voice.language);
        shown = language->count() - 1;
    }
    language->setCurrentIndex(qMax(shown, 0));
    // The voice's name may not be in its box yet, so it is kept here until voicesListed can select
    // it.
    wantedVoice = voice.name;
    const int named = voiceName->findData(voice.name);
    voiceName->setCurrentIndex(qMax(named, 0));
    // An unset rate or volume goes to the box's minimum, which shows as "Default" and which
    // voice() reads back as unset.
    rate->setValue(voice.rate.value_or(rate->minimum()));
    volume->setValue(voice.volume.value_or(volume->minimum()));
}

// Selects a sound by its data, so a file already in the box is not added twice. It also updates
// "shown", because setting the index from code does not send activated.
void AlarmsDialog::showSound(QComboBox *box, const QString &sound)
{
    int index = box->findData(sound);
    if (index < 0) {
        // A file of the player's, by its name, before the entry that picks another.
        box->insertItem(box->count() - 1, QFileInfo(sound).fileName(), sound);
        box->setItemData(box->count() - 2, sound, Qt::ToolTipRole);
        // With 6 entries, "File…" is at 5; the new one goes in at 5, the count becomes 7, and 7 -
        // 2 gives 5 again.
        index = box->count() - 2;
    }
    box->setCurrentIndex(index);
    box->setProperty("shown", index);
}

void AlarmsDialog::pickFile(QComboBox *box, int previous)
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Alarm sound"), QString(),
                                                      tr("WAV files (*.wav)"));
    // An empty name means the dialog was cancelled. Nothing has been inserted then, so the
    // previous index still fits.
    if (file.isEmpty())
        box->setCurrentIndex(previous);
    else
        showSound(box, QFileInfo(file).absoluteFilePath());
}

Alarm AlarmsDialog::alarmOf(const Row &row) const
{
    return {row.sound->currentData().toString(), row.volume->value(),
            !row.speak || row.speak->isChecked()};
}

Voice AlarmsDialog::voice() const
{
    Voice chosen;
    chosen.language = language->currentData().toString();
    // At index 0 the name still waiting for its list is returned, so accepting before the engine
    // has answered keeps the saved voice.
    chosen.name = voiceName->currentIndex() > 0 ? voiceName->currentData().toString() : wantedVoice;
    // As the box shows it, without the error that its steps add up.
    if (rate->value() > rate->minimum())
        chosen.rate = std::round(rate->value() * 10) / 10;
    if (volume->value() > volume->minimum())
        chosen.volume = volume->value();
    return chosen;
}

Alarms AlarmsDialog::alarms() const
{
    Alarms chosen;
    for (int jumps = 0; jumps <= Alarms::farthest; ++jumps)
        chosen.setAtDistance(jumps, alarmOf(distances[jumps]));
    chosen.setForList(alarmOf(list));
    chosen.setVoice(voice());
    return chosen;
}

// Takes the engine's answer to listVoices, which may come after the user has moved on to another
// language.
void AlarmsDialog::voicesListed(const QStringList &languages, const QString &listed,
                                const QStringList &voices)
{
    if (!languagesListed) {
        // The languages are filled in once, from the first answer that has any; an empty answer
        // leaves it to a later one.
        languagesListed = !languages.isEmpty();
        const QSignalBlocker quiet(language);
        const QString selected = language->currentData().toString();
        for (const QString &name : languages) {
            // Skips a language that display already added, which keeps its bare code as its label.
            if (language->findData(name) >= 0)
                continue;
            const QLocale locale(name);
            // For example, "en_US" is shown as "English (en_US)", while the data stays the plain
            // code.
            language->addItem(QStringLiteral("%1 (%2)").arg(
                                      QLocale::languageToString(locale.language()), name),
                              name);
        }
        language->setCurrentIndex(qMax(language->findData(selected), 0));
    }
    const QString selected = language->currentData().toString();
    // An answer for a language no longer selected is dropped: after a change from de_DE to fr_FR,
    // a late list for de_DE must not fill the box.
    if (!selected.isEmpty() && selected != listed)
        return;
    voiceName->clear();
    voiceName->addItem(tr("Default"), QString());
    for (const QString &name : voices)
        voiceName->addItem(name, name);
    const int wanted = voiceName->findData(wantedVoice);
    // A wanted voice that is not listed shows as "Default", but its name is kept for a later list.
    voiceName->setCurrentIndex(qMax(wanted, 0));
    // Once selected, the box itself holds the name. Emptying wantedVoice lets a later choice of
    // "Default" mean no named voice.
    if (wanted > 0)
        wantedVoice.clear();
}
