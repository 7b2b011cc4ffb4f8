#include "windowprobe.h"

#include <QListWidget>
#include <QTextBlock>
#include <QTextBrowser>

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

QStringList logLines(const QWidget *window)
{
    QStringList lines;
    const auto *view = window->findChild<QTextBrowser *>(QStringLiteral("textBrowserLogOutput"));
    if (!view)
        qFatal("no activity log");
    const QTextDocument *document = view->document();
    if (document->isEmpty())
        return lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

QStringList logMessages(const QWidget *window)
{
    QStringList messages = logLines(window);
    for (QString &message : messages)
        message.remove(0, 20);
    return messages;
}

} // namespace WindowProbe
