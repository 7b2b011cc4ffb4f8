#include "recordingplugin.h"
#include "recordingengine.h"

QTextToSpeechEngine *RecordingPlugin::createTextToSpeechEngine(const QVariantMap &, QObject *parent,
                                                               QString *errorString) const
{
    if (errorString)
        errorString->clear();
    return new RecordingEngine(parent);
}
