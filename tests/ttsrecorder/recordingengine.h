#ifndef RECORDINGENGINE_H
#define RECORDINGENGINE_H

#include <QTextToSpeechEngine>

// A speech engine for tests: it speaks nothing and appends every text it is given to the file
// named by CHATLOG_SENTINEL_TTS_RECORD, one JSON string per line.
class RecordingEngine : public QTextToSpeechEngine
{
    Q_OBJECT

public:
    explicit RecordingEngine(QObject *parent = nullptr);

    QList<QLocale> availableLocales() const override;
    QList<QVoice> availableVoices() const override;

    void say(const QString &text) override;
    // Part of the engine interface from Qt 6.6 on, where it overrides.
    void synthesize(const QString &text);
    void stop(QTextToSpeech::BoundaryHint boundaryHint) override;
    void pause(QTextToSpeech::BoundaryHint boundaryHint) override;
    void resume() override;

    double rate() const override { return m_rate; }
    bool setRate(double rate) override;
    double pitch() const override { return m_pitch; }
    bool setPitch(double pitch) override;
    QLocale locale() const override { return m_locale; }
    bool setLocale(const QLocale &locale) override;
    double volume() const override { return m_volume; }
    bool setVolume(double volume) override;
    QVoice voice() const override { return m_voice; }
    bool setVoice(const QVoice &voice) override;
    QTextToSpeech::State state() const override { return QTextToSpeech::Ready; }
    QTextToSpeech::ErrorReason errorReason() const override;
    QString errorString() const override { return QString(); }

private:
    double m_rate = 0.0;
    double m_pitch = 0.0;
    double m_volume = 1.0;
    QLocale m_locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QVoice m_voice;
};

#endif // RECORDINGENGINE_H
