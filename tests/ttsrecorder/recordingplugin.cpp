// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "recordingplugin.h"
#include "recordingengine.h"

// Gives Qt a new RecordingEngine owned by the parent it passes, with the error text cleared, or
// null and a reason for as long as failsAt() says "load".
QTextToSpeechEngine *RecordingPlugin::createTextToSpeechEngine(const QVariantMap &, QObject *parent,
                                                               QString *errorString) const
{
    if (RecordingEngine::failsAt("load")) {
        if (errorString)
            *errorString = QStringLiteral("the recorder was told not to load");
        return nullptr;
    }
    if (errorString)
        errorString->clear();
    return new RecordingEngine(parent);
}
