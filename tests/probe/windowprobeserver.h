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
// line, a JSON array such as ["click", "pushButtonAddChannel"], and answers each with one JSON
// object on a line of its own. The commands run on the GUI thread.
//
// Without a folder, the commands come on standard input, read on a thread of its own since no
// notifier of Qt's serves a pipe on every platform, and the answers go to standard output; the
// end of standard input (the test has gone) ends the program. With a folder, as for a program
// that a shortcut starts, with no pipes to it, the commands are what is appended to its file
// "commands", looked at ten times a second, and the answers are appended to its file "answers".
class WindowProbeServer : public QObject
{
    Q_OBJECT

public:
    explicit WindowProbeServer(const QString &folder, QObject *parent = nullptr);

protected:
    // Notes the first paint of a widget, for the "painted" command.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readCommands(const QByteArray &bytes);
    void readCommandFile();
    QJsonValue run(const QJsonArray &command);
    QWidget *mainWindow() const;

    QByteArray pending;
    QString folder;
    qint64 commandsRead = 0;
    qint64 firstPaint = -1;
};

#endif // WINDOWPROBESERVER_H
