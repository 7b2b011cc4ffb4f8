// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef MAPVIEW_H
#define MAPVIEW_H

#include <QGraphicsView>

// The intel map's view, as the form makes it: the wheel zooms about the pointer, dragging pans, and
// a double-click on empty space fits the drawing into the view. A drawing that fits stays fitted
// as the view is resized, until the user zooms or pans. It declares no Q_OBJECT of its own, so
// that to the meta-object system it is the form's QGraphicsView.
class MapView : public QGraphicsView
{
public:
    explicit MapView(QWidget *parent = nullptr);

    // Shows the whole drawing, no larger than twice its size.
    void fitDrawing();

    // Room for a region's drawing beside the window's lists, when its dock first shows.
    QSize sizeHint() const override { return QSize(560, 560); }

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool fitted = false;
    bool fitting = false;
};

#endif // MAPVIEW_H
