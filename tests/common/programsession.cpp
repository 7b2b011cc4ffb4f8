// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "programsession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

// Runs the program as a child process with the probe plugin loaded and drives it by lines of JSON:
// a command goes to its standard input, and the answer comes back as a line of a file. ask() is
// the one way through, and strings(), addChannel() and messages() build on it. What was read but
// not yet used stays in unread between calls, so answers are taken in the order of the commands.
// An exit mark left by an earlier run is removed before the start, so that one found later is this
// run's.
ProgramSession::ProgramSession(const QString &program, const QString &workingDirectory)
    : exitMark(workingDirectory + QStringLiteral("/ended"))
    , answers(workingDirectory + QStringLiteral("/answers"))
{
    QFile::remove(exitMark);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("sentinelprobe"));
    environment.insert(QStringLiteral("CHATLOG_SENTINEL_EXIT_MARK"),
                       QDir::toNativeSeparators(exitMark));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.setProgram(program);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The answers come through a file: under Wine, a large answer through a pipe was now and then
    // never seen by this side, though the program had written it all.
    process.setStandardOutputFile(answers.fileName());
    process.start();
}

ProgramSession::~ProgramSession()
{
    if (process.state() != QProcess::NotRunning) {
        // Killed and waited for, since QProcess complains when it is destroyed while its process
        // still runs.
        process.kill();
        process.waitForFinished();
    }
}

QJsonValue ProgramSession::ask(const QJsonArray &command)
{
    process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    const QByteArray verb = command.at(0).toString().toUtf8();
    // Opened at the first command and left open, so that the file's position marks how far it has
    // been read.
    if (!answers.isOpen() && !answers.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        qFatal("cannot read the program's answers: %s", qPrintable(answers.errorString()));
    const QDeadlineTimer deadline(30000);
    qsizetype end;
    // An answer may arrive in pieces, so reading goes on until unread holds a whole line. The wait
    // of 5 ms for the program's end also paces the loop.
    while ((end = unread.indexOf('\n')) < 0) {
        // Whether it has ended is asked first, so that what it wrote before it ended is read.
        const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(5);
        const QByteArray bytes = answers.read(1 << 20);
        if (!bytes.isEmpty()) {
            unread += bytes;
        } else if (ended) {
            qFatal("the program ended (%s, exit code %d) before it answered %s",
                   process.exitStatus() == QProcess::CrashExit ? "crashed" : "exited",
                   process.exitCode(), verb.constData());
        } else if (deadline.hasExpired()) {
            qFatal("the program did not answer %s within 30 s", verb.constData());
        }
    }
    const QJsonObject answer = QJsonDocument::fromJson(unread.left(end)).object();
    // Anything after the line break belongs to the next answer and stays.
    unread.remove(0, end + 1);
    if (answer.contains(QStringLiteral("error")))
        qWarning("%s", qPrintable(answer.value(QStringLiteral("error")).toString()));
    return answer.value(QStringLiteral("result"));
}

QStringList ProgramSession::strings(const QJsonArray &command)
{
    QStringList result;
    const QJsonArray values = ask(command).toArray();
    for (const QJsonValue &value : values)
        result.append(value.toString());
    return result;
}

bool ProgramSession::waitForEnd(int msecs)
{
    // The state is asked first, as waitForFinished() returns false for a process that has already
    // ended.
    return process.state() == QProcess::NotRunning || process.waitForFinished(msecs);
}

bool ProgramSession::addChannel(const QString &channel)
{
    // The button is pressed only if the channel could be selected.
    return ask({QStringLiteral("select"), QStringLiteral("listWidgetChatChannels"), channel})
                   .toBool()
            && ask({QStringLiteral("click"), QStringLiteral("pushButtonAddChannel")}).toBool();
}

bool ProgramSession::endedThroughRuntime() const
{
    return QFile::exists(exitMark);
}

QStringList ProgramSession::messages()
{
    QStringList result;
    const QStringList lines = strings({QStringLiteral("log")});
    for (const QString &line : lines) {
        const QString message = line.mid(20);
        if (!message.startsWith(QStringLiteral("Directory changed: ")))
            result.append(message);
    }
    return result;
}
