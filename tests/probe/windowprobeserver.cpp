// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "windowprobeserver.h"
#include "windowprobe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMainWindow>
#include <QMetaProperty>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

WindowProbeServer::WindowProbeServer(QObject *parent)
    : QObject(parent)
    , notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(notifier, &QSocketNotifier::activated, this, &WindowProbeServer::readCommands);
}

void WindowProbeServer::readCommands()
{
    char buffer[4096];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        // The test has gone: do not outlive it.
        notifier->setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    pending.append(buffer, count);
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
        const QJsonArray command = QJsonDocument::fromJson(pending.left(end)).array();
        pending.remove(0, end + 1);
        QJsonObject answer;
        const QJsonValue result = run(command);
        if (result.isUndefined()) {
            answer[QStringLiteral("error")] = QStringLiteral("cannot do: ")
                    + QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact));
        } else {
            answer[QStringLiteral("result")] = result;
        }
        std::fputs(QJsonDocument(answer).toJson(QJsonDocument::Compact).append('\n').constData(),
                   stdout);
        std::fflush(stdout);
    }
}

QWidget *WindowProbeServer::mainWindow() const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<QMainWindow *>(window))
            return window;
    }
    return nullptr;
}

QJsonValue WindowProbeServer::run(const QJsonArray &command)
{
    QWidget *window = mainWindow();
    const QString verb = command.at(0).toString();
    const QString name = command.at(1).toString();
    if (!window)
        return QJsonValue::Undefined;
    if (verb == QLatin1String("log"))
        return QJsonArray::fromStringList(WindowProbe::logLines(window));
    if (verb == QLatin1String("items"))
        return QJsonArray::fromStringList(WindowProbe::itemTexts(window, qPrintable(name)));
    if (verb == QLatin1String("close"))
        return window->close();
    if (verb == QLatin1String("identity")) {
        // What a desktop knows the window by: its desktop entry, whether its icon draws, and
        // whether the icon theme has the entry's icon, as where the program is installed.
        const QString name = QGuiApplication::desktopFileName();
        return QJsonArray{name, !window->windowIcon().pixmap(32).isNull(),
                          QIcon::hasThemeIcon(name)};
    }
    if (verb == QLatin1String("speech")) {
        // The state of the window's speech, empty if it has none.
        for (const QObject *child : window->children()) {
            if (child->inherits("AlertSpeech")) {
                const QMetaProperty state = child->metaObject()->property(
                        child->metaObject()->indexOfProperty("state"));
                return QString::fromLatin1(
                        state.enumerator().valueToKey(state.read(child).toInt()));
            }
        }
        return QString();
    }
    if (verb == QLatin1String("select")) {
        auto *list = window->findChild<QListWidget *>(name);
        const QList<QListWidgetItem *> items = list
                ? list->findItems(command.at(2).toString(), Qt::MatchExactly)
                : QList<QListWidgetItem *>();
        if (items.size() != 1)
            return QJsonValue::Undefined;
        list->setCurrentItem(items.first());
        return true;
    }
    auto *button = window->findChild<QAbstractButton *>(name);
    if (!button)
        return QJsonValue::Undefined;
    if (verb == QLatin1String("click")) {
        button->click();
        return true;
    }
    if (verb == QLatin1String("check")) {
        button->setChecked(command.at(2).toBool());
        return true;
    }
    return QJsonValue::Undefined;
}
