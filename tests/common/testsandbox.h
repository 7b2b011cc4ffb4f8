// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef TESTSANDBOX_H
#define TESTSANDBOX_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class AlertSpeech;

// A throw-away home, working directory and speech record for one test, so that nothing a test
// does can reach the real home directory or depend on what is in it. The platform's Documents
// folder is the home's: through HOME where the home decides it, and on Windows, where the shell's
// folder does, by redirecting the user's Documents folder for as long as the sandbox lives.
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
    bool makeChatLogDirectory() const;
    // Moves the platform's Documents folder to path, as a user who moved it to a synced folder or
    // another drive has.
    bool redirectDocuments(const QString &path);

    // Writes a file into the home, the working directory or the chat-log directory.
    bool writeHomeFile(const QString &name, const QByteArray &content) const;
    bool writeWorkFile(const QString &name, const QByteArray &content) const;
    bool writeChatLog(const QString &name, const QByteArray &content) const;
    bool appendChatLog(const QString &name, const QByteArray &content) const;

    // Every text passed to the speech engine so far, in order.
    QStringList spokenTexts() const;
    // The same once the engine has had every text given to speech so far: speech has a thread of
    // its own, so a marker is given after them and waited for.
    QStringList spokenTexts(AlertSpeech *speech) const;
    // "made" and "gone" for each speech engine made and destroyed so far, in order.
    QStringList engineEvents() const;

private:
    QStringList recorded() const;

    QTemporaryDir m_root;
    QString m_previousWorkPath;
#ifdef Q_OS_WIN
    // The user's own setting, put back when the sandbox goes.
    QByteArray m_previousDocuments;
    unsigned long m_previousDocumentsType = 0;
    bool m_documentsRedirected = false;
#endif
};

#endif // TESTSANDBOX_H
