// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "windowprobeserver.h"
#include "windowprobe.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDockWidget>
#include <QEvent>
#include <QFile>
#include <QGraphicsView>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMetaProperty>
#include <QPixmap>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

// What standard input holds next, at most size bytes: 0 at its end, -1 on an error. Raw reads,
// not the C library's, whose stream locks the program's exit might wait for.
static qint64 readStandardInput(char *buffer, qint64 size)
{
#ifdef Q_OS_WIN
    DWORD count = 0;
    // ReadFile fails with ERROR_BROKEN_PIPE once the writing end of a pipe is closed, so that
    // failure is the end of the input.
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, DWORD(size), &count, nullptr))
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    return count;
#else
    ssize_t count;
    do {
        // A signal may interrupt the read before a byte has come. Without the retry, the reading
        // loop would take the -1 for the end and quit the program.
        count = ::read(STDIN_FILENO, buffer, size_t(size));
    } while (count < 0 && errno == EINTR);
    return count;
#endif
}

// The application object must exist before this is constructed, as the event filter goes on it.
// The folder then picks the one source of commands: a timer in this thread, or a reading thread
// that hands its bytes over.
WindowProbeServer::WindowProbeServer(const QString &folder, QObject *parent)
    : QObject(parent)
    , folder(folder)
{
    QCoreApplication::instance()->installEventFilter(this);
    if (!folder.isEmpty()) {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &WindowProbeServer::readCommandFile);
        timer->start(100);
        return;
    }
    // The thread blocks in its read for as long as the program runs, and ends with the process.
    std::thread([this] {
        char buffer[4096];
        qint64 count;
        while ((count = readStandardInput(buffer, sizeof buffer)) > 0) {
            // The QByteArray copies the bytes, because the next read overwrites buffer. The queued
            // call runs readCommands in this object's thread, where widgets may be touched. An
            // error (-1) ends the loop just as the end of input (0) does.
            QMetaObject::invokeMethod(
                    this, [this, bytes = QByteArray(buffer, count)] { readCommands(bytes); },
                    Qt::QueuedConnection);
        }
        // The test has gone: do not outlive it.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    }).detach();
}

// On the application object, the filter sees events for all objects of the GUI thread, so it takes
// itself off after the first paint. It returns false to let each event go on to its receiver.
bool WindowProbeServer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
        firstPaint = QDateTime::currentMSecsSinceEpoch();
        QCoreApplication::instance()->removeEventFilter(this);
    }
    return false;
}

// Bytes may come in any portions: an unfinished line stays in pending until its newline arrives.
// After ["painted"] with its newline and then ["lo, one command runs and ["lo waits for the rest.
void WindowProbeServer::readCommands(const QByteArray &bytes)
{
    pending.append(bytes);
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
        // A line that is no JSON array becomes an empty array, which run() cannot do, so it is
        // still answered: with the error "cannot do: []".
        const QJsonArray command = QJsonDocument::fromJson(pending.left(end)).array();
        // Removed before the command runs: if the command spins an event loop and more bytes
        // arrive, the nested call must not find the same line again.
        pending.remove(0, end + 1);
        QJsonObject answer;
        const QJsonValue result = run(command);
        // Undefined is the one sign of failure. False, -1 and an empty string are results, such as
        // false from a window that refused to close.
        if (result.isUndefined()) {
            answer[QStringLiteral("error")] = QStringLiteral("cannot do: ")
                    + QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact));
        } else {
            answer[QStringLiteral("result")] = result;
        }
        const QByteArray line = QJsonDocument(answer).toJson(QJsonDocument::Compact).append('\n');
        if (folder.isEmpty()) {
            std::fputs(line.constData(), stdout);
            // Output to a pipe is buffered, so without the flush the test could wait for an answer
            // that has not left the program.
            std::fflush(stdout);
        } else {
            QFile answers(folder + QStringLiteral("/answers"));
            if (!answers.open(QIODevice::WriteOnly | QIODevice::Append) || answers.write(line) < 0)
                qFatal("window probe: cannot write %s", qPrintable(answers.fileName()));
        }
    }
}

// Takes only what lies past commandsRead. With 30 bytes read, a file of 30 is left alone, and one
// of 45 gives its last 15.
void WindowProbeServer::readCommandFile()
{
    QFile commands(folder + QStringLiteral("/commands"));
    if (!commands.open(QIODevice::ReadOnly) || commands.size() <= commandsRead)
        return;
    commands.seek(commandsRead);
    const QByteArray bytes = commands.readAll();
    // Counts the bytes really read, as the file may have grown since size() was asked. It is moved
    // on before the commands run, so that a timer tick inside a nested event loop does not read
    // them twice.
    commandsRead += bytes.size();
    readCommands(bytes);
}

// Hidden windows count too. Null if there is no QMainWindow, and then every command is answered
// with an error.
QWidget *WindowProbeServer::mainWindow() const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<QMainWindow *>(window))
            return window;
    }
    return nullptr;
}

// The verb is tried first, then the type of the named widget. An argument left out reads as an
// empty string, 0 or false, since at() past the end gives Undefined.
QJsonValue WindowProbeServer::run(const QJsonArray &command)
{
    QWidget *window = mainWindow();
    const QString verb = command.at(0).toString();
    const QString name = command.at(1).toString();
    if (!window)
        return QJsonValue::Undefined;
    if (verb == QLatin1String("log"))
        return QJsonArray::fromStringList(WindowProbe::logLines(window));
    if (verb == QLatin1String("items")) {
        // A list's items, or a box's entries.
        if (auto *box = window->findChild<QComboBox *>(name)) {
            QStringList entries;
            for (int index = 0; index < box->count(); ++index)
                entries.append(box->itemText(index));
            return QJsonArray::fromStringList(entries);
        }
        return QJsonArray::fromStringList(WindowProbe::itemTexts(window, qPrintable(name)));
    }
    if (verb == QLatin1String("close"))
        return window->close();
    if (verb == QLatin1String("painted")) {
        // When the window was first painted, in ms since the epoch, or -1 before.
        return double(firstPaint);
    }
    if (verb == QLatin1String("screenshot")) {
        // The whole screen, as a user sees the window on it; or the window alone, or a widget of
        // it as a dialog, as it draws itself.
        const QString what = command.at(2).toString();
        // Here the second element is the path of the picture and the third says what to grab. A
        // name that is neither "window" nor a child widget's falls through to the whole screen.
        // The answer is whether the picture was saved.
        if (what == QLatin1String("window"))
            return window->grab().save(name);
        if (auto *widget = window->findChild<QWidget *>(what))
            return widget->grab().save(name);
        return window->screen()->grabWindow(0).save(name);
    }
    if (verb == QLatin1String("trigger")) {
        // A menu's entry, as chosen from the menu bar.
        auto *action = window->findChild<QAction *>(name);
        if (!action)
            return QJsonValue::Undefined;
        // An action that runs a modal dialog returns only when the dialog closes, and the answer
        // waits until then.
        action->trigger();
        return true;
    }
    if (verb == QLatin1String("dockwidth")) {
        auto *dock = window->findChild<QDockWidget *>(name);
        if (!dock)
            return QJsonValue::Undefined;
        // The cast holds because mainWindow() returns only what qobject_cast took for a
        // QMainWindow. The answer is the width the dock got, which its size limits may keep from
        // the one asked for.
        static_cast<QMainWindow *>(window)->resizeDocks({dock}, {command.at(2).toInt()},
                                                        Qt::Horizontal);
        return dock->width();
    }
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
            // Matched by class name and read through the meta-object, so the class's header is not
            // needed here. Only direct children of the window are looked at.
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
        // A missing list gives no items, so it fails in the same way as a missing text. A text
        // that two items share is refused as well, since it would not say which one is meant.
        const QList<QListWidgetItem *> items = list
                ? list->findItems(command.at(2).toString(), Qt::MatchExactly)
                : QList<QListWidgetItem *>();
        if (items.size() != 1)
            return QJsonValue::Undefined;
        list->setCurrentItem(items.first());
        return true;
    }
    if (verb == QLatin1String("resize")) {
        // The window's minimum and maximum sizes bound the request, so the size it really took is
        // answered.
        window->resize(command.at(1).toInt(), command.at(2).toInt());
        return QJsonArray{window->width(), window->height()};
    }
    if (verb == QLatin1String("show")) {
        // A widget shown or hidden, as the dock of the map from the View menu.
        auto *widget = window->findChild<QWidget *>(name);
        if (!widget)
            return QJsonValue::Undefined;
        widget->setVisible(command.at(2).toBool());
        // True only if the widget's parents are visible too.
        return widget->isVisible();
    }
    if (verb == QLatin1String("choose")) {
        auto *box = window->findChild<QComboBox *>(name);
        const int index = box ? box->findText(command.at(2).toString()) : -1;
        if (index < 0)
            return QJsonValue::Undefined;
        // Emits currentIndexChanged if the index changes, but not activated, which is kept for a
        // choice by the user.
        box->setCurrentIndex(index);
        return box->currentText();
    }
    // From here on the widget's type decides as well. A verb that the type does not know goes on
    // to the next type, which is how "text" serves both spin boxes and labels.
    if (auto *view = window->findChild<QGraphicsView *>(name)) {
        if (verb == QLatin1String("scene"))
            return WindowProbe::sceneItems(view->scene());
        if (verb == QLatin1String("menu"))
            return WindowProbe::chooseFromItemMenu(view, command.at(2).toString(),
                                                   command.at(3).toString());
    }
    if (auto *spinBox = window->findChild<QSpinBox *>(name)) {
        if (verb == QLatin1String("value")) {
            // setValue keeps to the box's range: 150 in a box that ends at 100 is answered with
            // 100.
            spinBox->setValue(command.at(2).toInt());
            return spinBox->value();
        }
        // With the prefix and suffix, unlike "value".
        if (verb == QLatin1String("text"))
            return spinBox->text();
    }
    if (auto *label = window->findChild<QLabel *>(name); label && verb == QLatin1String("text"))
        return label->text();
    auto *button = window->findChild<QAbstractButton *>(name);
    if (!button)
        return QJsonValue::Undefined;
    if (verb == QLatin1String("click")) {
        button->click();
        return true;
    }
    if (verb == QLatin1String("check")) {
        // Emits toggled on a change, but not clicked as click() does.
        button->setChecked(command.at(2).toBool());
        return true;
    }
    return QJsonValue::Undefined;
}
