// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef PROGRAMSESSION_H
#define PROGRAMSESSION_H

#include <QFile>
#include <QJsonArray>
#include <QJsonValue>
#include <QProcess>
#include <QStringList>

// The built program run as a user runs it, in a sandbox's working directory and home, driven
// through the window probe plugin.
class ProgramSession
{
public:
    ProgramSession(const QString &program, const QString &workingDirectory);
    ~ProgramSession();
    ProgramSession(const ProgramSession &) = delete;
    ProgramSession &operator=(const ProgramSession &) = delete;

    // Sends one probe command and waits for its answer.
    QJsonValue ask(const QJsonArray &command);
    QStringList strings(const QJsonArray &command);

    // Waits for the program to end, which it may have done while it answered.
    bool waitForEnd(int msecs);

    // Picks a channel in the catalogue and presses "Add ->".
    bool addChannel(const QString &channel);

    // Whether the program, once ended, went through the runtime's own shutdown (ran the functions
    // given to atexit), rather than being ended at once.
    bool endedThroughRuntime() const;

    // The activity log without timestamps and without the directory events, whose number
    // depends on how the file system reports the test's writes.
    QStringList messages();

    QProcess process;

private:
    QString exitMark;
    QFile answers;
    QByteArray unread;
};

#endif // PROGRAMSESSION_H
