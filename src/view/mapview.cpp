// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "view/mapview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

// The scale a wheel step may lead to stays within these bounds; fitDrawing() has its own cap of 2
// instead.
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
    // fitInView() and centerOn() scroll the view and so reach scrollContentsBy(); while this flag
    // is set, that isn't taken for a pan that would end the fit.
    fitting = true;
    fitInView(sceneRect(), Qt::KeepAspectRatio);
    // The aspect ratio is kept, so m11 is the scale both ways. A drawing of 100 by 100 in a view
    // of 800 by 800 would come out nearly eightfold; it is set back to 2 and centred again for the
    // new scale.
    if (transform().m11() > 2) {
        setTransform(QTransform::fromScale(2, 2));
        centerOn(sceneRect().center());
    }
    fitting = false;
    fitted = true;
}

void MapView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (fitted)
        fitDrawing();
}

void MapView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    // Panned by the user, not by fitting or by a resize.
    if (!fitting && (dx || dy) && isVisible() && (QApplication::mouseButtons() & Qt::LeftButton))
        fitted = false;
}

void MapView::wheelEvent(QWheelEvent *event)
{
    // An eighth of a degree at a time; a notch of 15 degrees zooms by a fifth.
    const qreal factor = std::pow(1.2, event->angleDelta().y() / 120.0);
    const qreal scale = transform().m11() * factor;
    // A step that would pass a bound is dropped whole, not cut short: at a scale of 7 a notch
    // would give 8.4, so the scale stays 7. The event is accepted all the same, so that it goes no
    // further than this view.
    if (scale < smallest || scale > largest || event->angleDelta().y() == 0) {
        event->accept();
        return;
    }
    QGraphicsView::scale(factor, factor);
    fitted = false;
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
