// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef AFTERFIRSTPAINT_H
#define AFTERFIRSTPAINT_H

#include <QtGlobal>

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

// Calls call once the widget has been painted for the first time, after that paint: work that
// takes long can wait until the user sees the window.
void callAfterFirstPaint(QWidget *widget, const std::function<void()> &call);

#endif // AFTERFIRSTPAINT_H
