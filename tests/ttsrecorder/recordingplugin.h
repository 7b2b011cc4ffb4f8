// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef RECORDINGPLUGIN_H
#define RECORDINGPLUGIN_H

#include <QObject>
#include <QTextToSpeechPlugin>

// Lets Qt load the recording engine as a text-to-speech plugin: the metadata carries the interface
// id and recorder.json, and the factory method makes an engine or tells why it made none.
class RecordingPlugin : public QObject, public QTextToSpeechPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.qt.speech.tts.plugin/6.0" FILE "recorder.json")
    Q_INTERFACES(QTextToSpeechPlugin)

public:
    QTextToSpeechEngine *createTextToSpeechEngine(const QVariantMap &parameters, QObject *parent,
                                                  QString *errorString) const override;
};

#endif // RECORDINGPLUGIN_H
