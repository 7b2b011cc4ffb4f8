// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef WINDOWPROBE_H
#define WINDOWPROBE_H

#include <QStringList>

QT_BEGIN_NAMESPACE
class QTextDocument;
class QWidget;
QT_END_NAMESPACE

// Reads the main window the way a user sees it: widgets found by their object names.
namespace WindowProbe {

QStringList itemTexts(const QWidget *window, const char *listName);

// Selects the one catalogue item with that text and presses "Add ->"; false without such an item.
bool addChannel(QWidget *window, const QString &channel);

// Has the window's poll timer fire now, as it does once a second; false without the timer.
bool poll(QWidget *window);

// The activity log, one entry per paragraph, with and without the timestamp and its blank.
QStringList logLines(const QWidget *window);
QStringList logMessages(const QWidget *window);
// The same for a log's document, and for its lines.
QStringList paragraphs(const QTextDocument *document);
QStringList withoutStamps(QStringList lines);

// The log messages that show lines read from a channel's log file.
QStringList newContent(const QString &channel, const QStringList &lines);

} // namespace WindowProbe

#endif // WINDOWPROBE_H
