// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "view/mapview.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

static constexpr qreal smallest = 0.1;
static constexpr qreal largest = 8;

MapView::MapView(QWidget *parent)
    : QGraphicsView(parent)
{
    setDragMode(ScrollHandDrag);
    setTransformationAnchor(AnchorUnderMouse);
    setRenderHint(QPainter::Antialiasing);
    setViewportUpdateMode(SmartViewportUpdate);
}

void MapView::fitDrawing()
{
    if (!scene())
        return;
    fitInView(sceneRect(), Qt::KeepAspectRatio);
    if (transform().m11() > 2)
        setTransform(QTransform::fromScale(2, 2));
}

void MapView::wheelEvent(QWheelEvent *event)
{
    // An eighth of a degree at a time; a notch of 15 degrees zooms by a fifth.
    const qreal factor = std::pow(1.2, event->angleDelta().y() / 120.0);
    const qreal scale = transform().m11() * factor;
    if (scale < smallest || scale > largest || event->angleDelta().y() == 0) {
        event->accept();
        return;
    }
    QGraphicsView::scale(factor, factor);
    event->accept();
}

void MapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !itemAt(event->position().toPoint())) {
        fitDrawing();
        event->accept();
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}
