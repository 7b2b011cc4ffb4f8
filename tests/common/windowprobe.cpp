// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "windowprobe.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

namespace WindowProbe {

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
    if (items.size() != 1)
        return false;
    catalogue->setCurrentItem(items.first());
    add->click();
    return true;
}

bool poll(QWidget *window)
{
    auto *timer
            = window->findChild<QTimer *>(QStringLiteral("pollTimer"), Qt::FindDirectChildrenOnly);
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
    if (document->isEmpty())
        return lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

QStringList withoutStamps(QStringList lines)
{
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
    for (const QString &line : lines)
        messages.append(QStringLiteral("New content in %1: %2").arg(channel, line));
    return messages;
}

} // namespace WindowProbe
