// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef WINDOWPROBESERVER_H
#define WINDOWPROBESERVER_H

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QObject>

QT_BEGIN_NAMESPACE
class QSocketNotifier;
class QWidget;
QT_END_NAMESPACE

// Lets a test drive a running program's main window as a user would: it reads one command per
// line from standard input, a JSON array such as ["click", "pushButtonAddChannel"], and answers
// each with one JSON object on standard output.
class WindowProbeServer : public QObject
{
    Q_OBJECT

public:
    explicit WindowProbeServer(QObject *parent = nullptr);

private:
    void readCommands();
    QJsonValue run(const QJsonArray &command);
    QWidget *mainWindow() const;

    QSocketNotifier *notifier = nullptr;
    QByteArray pending;
};

#endif // WINDOWPROBESERVER_H
