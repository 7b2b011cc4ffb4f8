// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef WINDOWPROBE_H
#define WINDOWPROBE_H

#include <QJsonArray>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QGraphicsScene;
class QGraphicsView;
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

// The intel map's systems, as tests and tools read it without pixels: for each item that names
// one (its data(0)), by name, its name, its report state (data(1)) and its tooltip.
QJsonArray sceneItems(const QGraphicsScene *scene);
// Right-clicks, in the view, the item that names the system, and picks the entry of its menu that
// has that text; false where there is no such item or entry.
bool chooseFromItemMenu(QGraphicsView *view, const QString &system, const QString &entry);

} // namespace WindowProbe

#endif // WINDOWPROBE_H
