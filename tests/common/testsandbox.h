// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef TESTSANDBOX_H
#define TESTSANDBOX_H

#include "documentsfolder.h"
#include "logs/chatlogdirectory.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <utility>

class AlertSpeech;

// A throw-away home, working directory, settings and speech record for one test, so that nothing
// a test does can reach the user's own files or settings, or depend on them. Every variable that
// says where the chat logs or the settings are is the sandbox's while it lives, and put back when
// it goes: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, and WINEPREFIX, which it unsets; and so are
// XDG_RUNTIME_DIR and PULSE_SERVER, which it unsets, so that no test reaches the user's audio
// server. The window and
// the units under test are given their chat-log folder, chatLogs(); a program run as a process
// finds it as the home's Documents folder, which on Windows needs a Wine prefix of the test run's
// (programCannotRun() says why not).
class TestSandbox
{
public:
    TestSandbox();
    ~TestSandbox();
    TestSandbox(const TestSandbox &) = delete;
    TestSandbox &operator=(const TestSandbox &) = delete;

    bool isValid() const { return m_root.isValid(); }
    QString homePath() const;
    QString workPath() const;
    QString chatLogPath() const;
    // The chat-log folder to give the window: chatLogPath(), not in a game's prefix.
    ChatLogDirectory::Location chatLogs() const { return {chatLogPath(), false}; }
    bool makeChatLogDirectory() const;
    // Moves the platform's Documents folder to path, as a user who moved it to a synced folder or
    // another drive has; DocumentsFolder::whyNotMovable() says where it cannot.
    bool redirectDocuments(const QString &path);
    // Why a program run as a process would not find the sandbox's chat logs, or an empty text.
    static QString programCannotRun();

    // Writes a file into the home, the working directory or the chat-log directory.
    bool writeHomeFile(const QString &name, const QByteArray &content) const;
    bool writeWorkFile(const QString &name, const QByteArray &content) const;
    bool writeChatLog(const QString &name, const QByteArray &content) const;
    bool appendChatLog(const QString &name, const QByteArray &content) const;

    // Every text passed to the speech engine so far, in order.
    QStringList spokenTexts() const;
    // When each of spokenTexts() began, in milliseconds since the epoch.
    QList<qint64> spokenBeginnings() const;
    // The texts that were cut off by another before their time was up (CHATLOG_SENTINEL_TTS_SECONDS
    // gives each one time), in order.
    QStringList cutOffTexts() const;
    // The same once the engine has had every text given to speech so far: speech has a thread of
    // its own, so a marker is given after them and waited for.
    QStringList spokenTexts(AlertSpeech *speech) const;
    // Every text passed to the speech engine so far with the voice it was said in: "<text>: <voice>
    // <language> <rate> <volume>".
    QStringList spokenVoices() const;
    // "made" and "gone" for each speech engine made and destroyed so far, in order.
    QStringList engineEvents() const;

private:
    QStringList recorded(bool cutOff = false) const;
    QList<QJsonArray> record() const;

    QTemporaryDir m_root;
    QString m_previousWorkPath;
    // The variables as they were, unset where they were not set.
    QList<std::pair<const char *, std::optional<QByteArray>>> m_previousEnvironment;
    DocumentsFolder m_documents;
};

#endif // TESTSANDBOX_H
