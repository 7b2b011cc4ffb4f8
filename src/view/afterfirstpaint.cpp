// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "view/afterfirstpaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaintFilter : public QObject
{
public:
    FirstPaintFilter(QWidget *widget, const std::function<void()> &call)
        : QObject(widget)
        , call(call)
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // A zero timer runs once this paint has reached the screen.
            QTimer::singleShot(0, watched, call);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> call;
};

} // namespace

void callAfterFirstPaint(QWidget *widget, const std::function<void()> &call)
{
    new FirstPaintFilter(widget, call);
}
