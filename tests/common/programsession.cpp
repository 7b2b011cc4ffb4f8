// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "programsession.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

ProgramSession::ProgramSession(const QString &program, const QString &workingDirectory)
    : exitMark(workingDirectory + QStringLiteral("/ended"))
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
    process.start();
}

ProgramSession::~ProgramSession()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

QJsonValue ProgramSession::ask(const QJsonArray &command)
{
    process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            qFatal("the program did not answer %s", qPrintable(command.at(0).toString()));
    }
    const QJsonObject answer = QJsonDocument::fromJson(process.readLine()).object();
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

bool ProgramSession::addChannel(const QString &channel)
{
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
