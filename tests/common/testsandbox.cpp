// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "testsandbox.h"
#include "speech/alertspeech.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTest>

#include <limits>

// spokenTexts(AlertSpeech *) sends this text through the speech engine behind the test's own and
// waits for it to turn up in the record, which shows that everything before it has been handled.
// The invisible U+2063 in front keeps it from equalling plain alert text, since the readers drop
// it by exact comparison.
static const QString speechMarker = QStringLiteral("\u2063said so far");

// The mode decides whether old content goes (Truncate) or stays (Append); both create a missing
// file but not a missing folder. A write that takes fewer bytes than given counts as failure.
static bool writeFile(const QString &path, const QByteArray &content, QIODevice::OpenMode mode)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | mode) && file.write(content) == content.size();
}

TestSandbox::TestSandbox()
    : m_previousWorkPath(QDir::currentPath())
{
    if (!m_root.isValid())
        return;
    QDir root(m_root.path());
    root.mkpath(QStringLiteral("home/.config"));
    root.mkpath(QStringLiteral("home/.local/share"));
    root.mkpath(QStringLiteral("work"));
    root.mkpath(QStringLiteral("runtime"));
    // The XDG rules want the runtime folder open to its owner alone, and programs may refuse one
    // with wider permissions.
    QFile::setPermissions(m_root.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString configHome = homePath() + QStringLiteral("/.config");
    // Asked before the variables below are replaced, so the answer is about the environment the
    // test was started in.
    const bool documentsMovable = DocumentsFolder::whyNotMovable().isEmpty();
    // Where the platform and the game's prefixes are looked for, the sandbox's alone.
    const std::pair<const char *, QString> environment[] = {
            {"HOME", homePath()},
            {"XDG_CONFIG_HOME", configHome},
            {"XDG_DATA_HOME", homePath() + QStringLiteral("/.local/share")},
            {"WINEPREFIX", QString()},
            // Where a program finds the user's audio server: no test plays a sound on it.
            {"XDG_RUNTIME_DIR", m_root.filePath(QStringLiteral("runtime"))},
            {"PULSE_SERVER", QString()},
    };
    // Each old value is saved before it is replaced. An empty optional records that the variable
    // was not set, which differs from set but empty.
    for (const auto &[name, value] : environment) {
        m_previousEnvironment.append({name,
                                      qEnvironmentVariableIsSet(name)
                                              ? std::optional<QByteArray>(qgetenv(name))
                                              : std::nullopt});
        // An empty value in the table means that the variable is removed: WINEPREFIX and
        // PULSE_SERVER.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    // The three files named from here on are read back by record(), engineEvents() and
    // spokenVoices(), so a file name must change in both places.
    qputenv("CHATLOG_SENTINEL_TTS_RECORD",
            QFile::encodeName(m_root.filePath(QStringLiteral("spoken.jsonl"))));
    qputenv("CHATLOG_SENTINEL_TTS_EVENTS",
            QFile::encodeName(m_root.filePath(QStringLiteral("engines.log"))));
    qputenv("CHATLOG_SENTINEL_TTS_VOICES",
            QFile::encodeName(m_root.filePath(QStringLiteral("voices.jsonl"))));
    QDir::setCurrent(workPath());
    // Settings in files of the home's, on every platform, even where the program keeps them in
    // the registry.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // Has to run before a QSettings object is made, as existing ones keep their old path.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configHome);
    // For a program run as a process, which looks in its Documents folder.
    if (documentsMovable
        && !m_documents.moveTo(homePath() + QStringLiteral("/Documents"), configHome))
        qFatal("test sandbox: cannot move the Documents folder into the sandbox");
}

// Members are destroyed after this body, so the process has left the work folder before m_root
// goes.
TestSandbox::~TestSandbox()
{
    QDir::setCurrent(m_previousWorkPath);
    for (const auto &[name, value] : std::as_const(m_previousEnvironment)) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
}

bool TestSandbox::redirectDocuments(const QString &path)
{
    return m_documents.moveTo(path, homePath() + QStringLiteral("/.config"));
}

// An empty text means that the program can run; the constructor moves the Documents folder on the
// same condition.
QString TestSandbox::programCannotRun()
{
    return DocumentsFolder::whyNotMovable();
}

QString TestSandbox::homePath() const
{
    return m_root.filePath(QStringLiteral("home"));
}

QString TestSandbox::workPath() const
{
    return m_root.filePath(QStringLiteral("work"));
}

// Built from the home folder alone, so it does not follow redirectDocuments() to another path.
QString TestSandbox::chatLogPath() const
{
    return homePath() + QStringLiteral("/Documents/EVE/logs/Chatlogs");
}

// Makes the missing parents too, and succeeds when the folder is already there. writeChatLog() and
// appendChatLog() need it to exist.
bool TestSandbox::makeChatLogDirectory() const
{
    return QDir().mkpath(chatLogPath());
}

bool TestSandbox::writeHomeFile(const QString &name, const QByteArray &content) const
{
    return writeFile(homePath() + u'/' + name, content, QIODevice::Truncate);
}

bool TestSandbox::writeWorkFile(const QString &name, const QByteArray &content) const
{
    return writeFile(workPath() + u'/' + name, content, QIODevice::Truncate);
}

bool TestSandbox::writeChatLog(const QString &name, const QByteArray &content) const
{
    return writeFile(chatLogPath() + u'/' + name, content, QIODevice::Truncate);
}

bool TestSandbox::appendChatLog(const QString &name, const QByteArray &content) const
{
    return writeFile(chatLogPath() + u'/' + name, content, QIODevice::Append);
}

QStringList TestSandbox::spokenTexts() const
{
    QStringList texts = recorded();
    texts.removeAll(speechMarker);
    return texts;
}

QList<qint64> TestSandbox::spokenBeginnings() const
{
    QList<qint64> times;
    for (const QJsonArray &entry : record()) {
        // Two items mark a beginning, and a third marks a cut-off: ["Urlen", 1500] gives 1500,
        // while ["Urlen", 1500, "cut off"] is skipped.
        if (entry.size() == 2 && entry.at(0).toString() != speechMarker)
            times.append(qint64(entry.at(1).toDouble()));
    }
    return times;
}

QStringList TestSandbox::cutOffTexts() const
{
    return recorded(true);
}

QStringList TestSandbox::recorded(bool cutOff) const
{
    QStringList texts;
    for (const QJsonArray &entry : record()) {
        // With cutOff true only entries of three or more items pass, with false only the shorter
        // ones. Order and duplicates are kept.
        if ((entry.size() > 2) == cutOff)
            texts.append(entry.at(0).toString());
    }
    return texts;
}

// The recording engine's lines: a text and when it began, or those and "cut off".
QList<QJsonArray> TestSandbox::record() const
{
    QList<QJsonArray> entries;
    QFile file(m_root.filePath(QStringLiteral("spoken.jsonl")));
    // The file may not exist before anything is spoken, which reads as an empty record.
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd())
        entries.append(QJsonDocument::fromJson(file.readLine()).array());
    return entries;
}

QStringList TestSandbox::spokenTexts(AlertSpeech *speech) const
{
    // Markers of earlier calls stay in the record, so a new one is told by the count: after two
    // calls, the wait is for a third.
    const qsizetype markers = recorded().count(speechMarker);
    // In turn, the farthest of all, so that it comes after every text given to speech so far; of
    // a key of its own, so that no marker is taken for the repeat of another.
    static int markerKey = -1;
    // The keys run -1, -2, -3 and so on, and being static they go on counting across the sandboxes
    // of one process.
    speech->sayInTurn({{markerKey--, std::numeric_limits<int>::max(), speechMarker}});
    // qWaitFor keeps the event loop running, so queued speech can go on meanwhile. After ten
    // seconds the message comes back as the only text, so a failed comparison shows the cause.
    if (!QTest::qWaitFor([&] { return recorded().count(speechMarker) > markers; }, 10000))
        return {QStringLiteral("(the speech engine did not catch up)")};
    return spokenTexts();
}

QStringList TestSandbox::spokenVoices() const
{
    QStringList voices;
    QFile file(m_root.filePath(QStringLiteral("voices.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return voices;
    while (!file.atEnd()) {
        const QJsonArray entry = QJsonDocument::fromJson(file.readLine()).array();
        if (entry.at(0).toString() == speechMarker)
            continue;
        // For example, ["Hi", "a", "b", 0.5, 1] becomes "Hi: a b 0.5 1".
        voices.append(
                QStringLiteral("%1: %2 %3 %4 %5")
                        .arg(entry.at(0).toString(), entry.at(1).toString(), entry.at(2).toString())
                        .arg(entry.at(3).toDouble())
                        .arg(entry.at(4).toDouble()));
    }
    return voices;
}

QStringList TestSandbox::engineEvents() const
{
    QFile events(m_root.filePath(QStringLiteral("engines.log")));
    if (!events.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Skipping empty parts drops the piece after the last line break, which would otherwise count
    // as an event.
    return QString::fromUtf8(events.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
