// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef WINDOWPROBESERVER_H
#define WINDOWPROBESERVER_H

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QObject>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

// Lets a test drive a running program's main window as a user would: it reads one command per
// line from standard input, a JSON array such as ["click", "pushButtonAddChannel"], and answers
// each with one JSON object on standard output. Standard input is read on a thread of its own,
// since no notifier of Qt's serves a pipe on every platform; the commands run on the GUI thread.
// The end of standard input (the test has gone) ends the program.
class WindowProbeServer : public QObject
{
    Q_OBJECT

public:
    explicit WindowProbeServer(QObject *parent = nullptr);

private:
    void readCommands(const QByteArray &bytes);
    QJsonValue run(const QJsonArray &command);
    QWidget *mainWindow() const;

    QByteArray pending;
};

#endif // WINDOWPROBESERVER_H
