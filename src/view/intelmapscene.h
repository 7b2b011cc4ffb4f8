// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef INTELMAPSCENE_H
#define INTELMAPSCENE_H

#include "intel/regionlayout.h"
#include "intel/systemreports.h"

#include <QGraphicsScene>
#include <QHash>
#include <QTimer>

#include <functional>

QT_BEGIN_NAMESPACE
class QGraphicsPathItem;
QT_END_NAMESPACE

class IntelWatch;
class SystemItem;

// The intel map: one region's drawing with what IntelWatch knows of it, in a scene that any
// QGraphicsView can show.
//
// Its rules:
// - It shows the region picked (setRegion()), or, with none picked, the region of the system that
//   IntelWatch's locations follow (Locations::followedSystem()), from region to region; with
//   neither, noLocationText in its middle.
// - Each system of the drawing is one SystemItem, the neighbouring regions' too; the gates are
//   lines under them, the jump bridges dashed ones, and the region's name stands above them.
// - A report changes the fill and state of the items it concerns; a location or the range sets
//   every item's names under it, its tint within range and its report again (an item that this
//   changes nothing repaints nothing), or shows another region; a change of the jump bridges draws
//   the dashed lines again.
// - Hovering a system shows its last reports, newest first: "18:45:09 Scout > Sobaseki +3".
// - While a report fades (SystemReports::isFading()), the fills are worked out again every
//   refreshInterval; no timer runs while none does. The time is the clock's, which tests may give.
// - A right-click on a system asks for its menu (systemMenuRequested()); drawingChanged() tells
//   that another region, or the text, is shown.
class IntelMapScene : public QGraphicsScene
{
    Q_OBJECT

public:
    using Clock = SystemReports::Clock;
    static constexpr std::chrono::seconds refreshInterval{5};
    static const QString noLocationText;

    explicit IntelMapScene(const IntelWatch &intel, QObject *parent = nullptr,
                           std::function<Clock::time_point()> clock = &Clock::now);

    // The region to show, or an empty name to follow the characters.
    void setRegion(const QString &region);
    // The region shown, or an empty name while the text is.
    QString shownRegion() const { return shown; }
    bool isRefreshing() const { return refreshTimer.isActive(); }

signals:
    void systemMenuRequested(int system, const QPoint &screenPosition);
    void drawingChanged();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    void showDrawing();
    void build(const RegionLayout::Drawing &drawing);
    void drawJumpBridges();
    void updateReports(const QList<int> &systems);
    void updateLocations();
    void refresh();

    const IntelWatch &intel;
    std::function<Clock::time_point()> clock;
    QString picked;
    QString shown;
    bool textShown = false;
    QHash<int, SystemItem *> systemItems;
    QGraphicsPathItem *bridgeLines = nullptr;
    QTimer refreshTimer;
};

#endif // INTELMAPSCENE_H
