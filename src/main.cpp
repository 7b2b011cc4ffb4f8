// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    return app.exec();
}
