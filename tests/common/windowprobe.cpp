// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "windowprobe.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>

namespace WindowProbe {

// Finds the main window's widgets by object name and reads them as plain texts, or acts on them
// through clicks and events. itemTexts() and logLines() end the run when their widget is missing,
// whereas addChannel(), poll() and chooseFromItemMenu() return false when they cannot act. The log
// passes from its document through paragraphs() and, for messages, withoutStamps(); newContent()
// builds the messages to compare it with.
QStringList itemTexts(const QWidget *window, const char *listName)
{
    QStringList texts;
    const auto *list = window->findChild<QListWidget *>(QString::fromLatin1(listName));
    if (!list)
        qFatal("no list widget %s", listName);
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

bool addChannel(QWidget *window, const QString &channel)
{
    auto *catalogue = window->findChild<QListWidget *>(QStringLiteral("listWidgetChatChannels"));
    auto *add = window->findChild<QPushButton *>(QStringLiteral("pushButtonAddChannel"));
    const QList<QListWidgetItem *> items = catalogue && add
            ? catalogue->findItems(channel, Qt::MatchExactly)
            : QList<QListWidgetItem *>();
    // A missing widget has given an empty list, so it is refused here just like a channel that is
    // absent or listed twice.
    if (items.size() != 1)
        return false;
    catalogue->setCurrentItem(items.first());
    add->click();
    return true;
}

QJsonArray sceneItems(const QGraphicsScene *scene)
{
    QList<const QGraphicsItem *> systems;
    if (scene) {
        for (const QGraphicsItem *item : scene->items()) {
            // Items without data(0) name no system and are left out.
            if (item->data(0).isValid())
                systems.append(item);
        }
    }
    // The scene lists its items in no order that a test could rely on, so they are sorted by name.
    std::sort(systems.begin(), systems.end(), [](const QGraphicsItem *a, const QGraphicsItem *b) {
        return a->data(0).toString() < b->data(0).toString();
    });
    QJsonArray found;
    for (const QGraphicsItem *item : std::as_const(systems))
        found.append(
                QJsonArray{item->data(0).toString(), item->data(1).toString(), item->toolTip()});
    return found;
}

bool chooseFromItemMenu(QGraphicsView *view, const QString &system, const QString &entry)
{
    const QGraphicsItem *target = nullptr;
    for (const QGraphicsItem *item :
         view->scene() ? view->scene()->items() : QList<QGraphicsItem *>()) {
        if (item->data(0).toString() == system)
            target = item;
    }
    if (!target)
        return false;
    // Scrolled into view before the position is taken, as scrolling changes viewport coordinates.
    view->ensureVisible(target);
    const QPoint at = view->mapFromScene(target->sceneBoundingRect().center());
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &click);
    // Looked for once sendEvent() has returned, so the view has to open its menu without blocking,
    // as popup() does and exec() does not.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    const QList<QAction *> actions = menu->actions();
    const auto chosen = std::find_if(actions.cbegin(), actions.cend(), [&](const QAction *action) {
        return action->text() == entry;
    });
    if (chosen != actions.cend())
        (*chosen)->trigger();
    // Closed even when the entry was not found, so that no popup is left to take the next events.
    menu->close();
    return chosen != actions.cend();
}

bool poll(QWidget *window)
{
    auto *timer
            = window->findChild<QTimer *>(QStringLiteral("pollTimer"), Qt::FindDirectChildrenOnly);
    // A stopped timer is refused, as it would not fire in the window either and has no valid id
    // for the event.
    if (!timer || !timer->isActive())
        return false;
    // The event that the event loop sends the timer at each of its ticks.
    QTimerEvent tick(timer->timerId());
    QCoreApplication::sendEvent(timer, &tick);
    return true;
}

QStringList paragraphs(const QTextDocument *document)
{
    QStringList lines;
    // Even an empty document has one block, which would give one empty line.
    if (document->isEmpty())
        return lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

QStringList withoutStamps(QStringList lines)
{
    // The timestamp and its blank take 20 characters; a shorter line becomes empty.
    for (QString &line : lines)
        line.remove(0, 20);
    return lines;
}

QStringList logLines(const QWidget *window)
{
    const auto *view = window->findChild<QTextBrowser *>(QStringLiteral("textBrowserLogOutput"));
    if (!view)
        qFatal("no activity log");
    return paragraphs(view->document());
}

QStringList logMessages(const QWidget *window)
{
    return withoutStamps(logLines(window));
}

QStringList newContent(const QString &channel, const QStringList &lines)
{
    QStringList messages;
    // Both texts go into one arg() call, so that a %2 inside a channel's name is not taken for a
    // place to fill.
    for (const QString &line : lines)
        messages.append(QStringLiteral("New content in %1: %2").arg(channel, line));
    return messages;
}

} // namespace WindowProbe
