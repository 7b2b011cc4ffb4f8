// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"
#include "speech/alertspeech.h"
#include "speech/processend.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    int status;
    {
        QApplication app(argc, argv);
        // The window shows the icon of its menu entry, and docks and Wayland compositors match it
        // to that entry by name.
        QGuiApplication::setDesktopFileName(QStringLiteral(CHATLOG_SENTINEL_APP_ID));
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(CHATLOG_SENTINEL_APP_ID),
                                                     QIcon(QStringLiteral(":/icons/app.svg"))));
        MainWindow window;
        window.show();
        status = app.exec();
    }
    return ProcessEnd::finish(status, AlertSpeech::engineTried());
}
