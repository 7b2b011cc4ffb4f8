// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "view/intelmapscene.h"
#include "intel/intelwatch.h"
#include "view/systemitem.h"

#include <QFont>
#include <QGraphicsPathItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSimpleTextItem>
#include <QPen>

// Turns what IntelWatch knows into graphics items. showDrawing() chooses between a region's
// drawing and the text, and rebuilds the scene when that choice changes; otherwise the items
// already there are updated in place. A rebuild gets its names, range and reports through
// updateLocations(), which itself calls showDrawing() first; the early return there ends the
// recursion. systemItems and bridgeLines point to items the scene owns, so they hold only until
// the next clear().
const QString IntelMapScene::noLocationText
        = QStringLiteral("Where your characters are is not known yet.\nPick a region above.");

IntelMapScene::IntelMapScene(const IntelWatch &intel, QObject *parent,
                             std::function<Clock::time_point()> clock)
    : QGraphicsScene(parent)
    , intel(intel)
    , clock(std::move(clock))
{
    refreshTimer.setInterval(refreshInterval);
    connect(&refreshTimer, &QTimer::timeout, this, &IntelMapScene::refresh);
    connect(&intel, &IntelWatch::reportsChanged, this, &IntelMapScene::updateReports);
    connect(&intel, &IntelWatch::distancesChanged, this, &IntelMapScene::updateLocations);
    connect(&intel, &IntelWatch::jumpBridgesChanged, this, &IntelMapScene::drawJumpBridges);
    // The first picture is built here, before anyone can connect to drawingChanged(); a user of
    // the scene asks shownRegion() for the starting state.
    showDrawing();
}

void IntelMapScene::setRegion(const QString &region)
{
    picked = region;
    showDrawing();
}

// The region picked, or the followed character's; drawn again only when it is another.
void IntelMapScene::showDrawing()
{
    QString region = picked;
    const int followed = intel.locations().followedSystem();
    if (region.isEmpty() && followed >= 0)
        region = intel.starMap().system(followed).region;
    // Null stands for both no region and a region without a drawing; either way the text is shown.
    const RegionLayout::Drawing *drawing
            = region.isEmpty() ? nullptr : intel.regionLayout().drawing(region);
    // shown is empty and textShown false at the start, so the constructor's call gets past this
    // and builds something.
    if (drawing ? drawing->region == shown : textShown)
        return;
    // This deletes the items, so the pointers to them must be dropped before anything else can use
    // them.
    clear();
    systemItems.clear();
    bridgeLines = nullptr;
    refreshTimer.stop();
    textShown = !drawing;
    if (drawing) {
        // Must be set before build(), whose drawJumpBridges() compares regions with it, and before
        // updateLocations(), which would otherwise rebuild without end.
        shown = drawing->region;
        build(*drawing);
        updateLocations();
    } else {
        shown.clear();
        auto *text = addSimpleText(noLocationText);
        text->setPos(-text->boundingRect().center());
        setSceneRect(text->sceneBoundingRect().adjusted(-20, -20, 20, 20));
    }
    emit drawingChanged();
}

void IntelMapScene::build(const RegionLayout::Drawing &drawing)
{
    const StarMap &map = intel.starMap();
    for (const RegionLayout::Box &box : drawing.boxes) {
        const StarMap::System &system = map.system(box.system);
        auto *item = new SystemItem(box.system, system.name, system.security, box.size,
                                    box.neighbour ? system.region : QString());
        item->setPos(box.centre);
        addItem(item);
        systemItems.insert(box.system, item);
    }
    QPainterPath gates;
    // The ends of a gate are positions in drawing.boxes, not system numbers of the star map.
    for (const auto &[from, to] : drawing.gates) {
        gates.moveTo(drawing.boxes[from].centre);
        gates.lineTo(drawing.boxes[to].centre);
    }
    QPen gatePen(QColor(0x80, 0x80, 0x80), 1);
    // A cosmetic pen keeps its width on the screen however far the view is zoomed.
    gatePen.setCosmetic(true);
    addPath(gates, gatePen)->setZValue(-1);
    QPen bridgePen(QColor(0x3c, 0x6e, 0xc8), 1.5, Qt::DashLine);
    bridgePen.setCosmetic(true);
    bridgeLines = addPath(QPainterPath(), bridgePen);
    bridgeLines->setZValue(-1);
    drawJumpBridges();
    auto *title = addSimpleText(drawing.region);
    QFont font = title->font();
    font.setPixelSize(16);
    font.setBold(true);
    title->setFont(font);
    const QRectF systems = itemsBoundingRect();
    title->setPos(systems.left(), systems.top() - 28);
    setSceneRect(itemsBoundingRect().adjusted(-20, -20, 20, 20));
}

// The jump bridges between the drawing's systems, one of them the region's, each once.
void IntelMapScene::drawJumpBridges()
{
    // The bridges can change while the text is shown, when there is no line item to fill.
    if (!bridgeLines)
        return;
    const StarMap &map = intel.starMap();
    QPainterPath bridges;
    for (auto it = systemItems.cbegin(); it != systemItems.cend(); ++it) {
        const bool ofTheRegion = map.system(it.key()).region == shown;
        for (const int to : map.jumpBridgeEnds(it.key())) {
            const SystemItem *other = systemItems.value(to);
            // With 3 and 7 both in the region, 3 draws the bridge and 7 skips it, as 3 < 7. A
            // bridge from 3 to a neighbouring region's 9 is drawn from 3, and 9 is passed over as
            // an outsider. This relies on jumpBridgeEnds() naming a bridge at both its ends.
            const bool drawnFromThere = map.system(to).region == shown && to < it.key();
            if (!other || !ofTheRegion || drawnFromThere)
                continue;
            bridges.moveTo(it.value()->pos());
            bridges.lineTo(other->pos());
        }
    }
    bridgeLines->setPath(bridges);
}

void IntelMapScene::updateReports(const QList<int> &systems)
{
    // One reading of the clock serves the whole pass, so that state and fade agree.
    const Clock::time_point now = clock();
    const SystemReports &reports = intel.reports();
    for (const int system : systems) {
        // Reports also come for systems outside the drawing, which have no item.
        SystemItem *item = systemItems.value(system);
        if (!item)
            continue;
        item->setReport(reports.state(system, now), reports.fade(system, now));
        QStringList lines;
        // The three texts go into one arg() call, which leaves a "%1" inside a message as it is;
        // chained calls would replace it.
        for (const SystemReports::Entry &entry : reports.recent(system))
            lines.append(QStringLiteral("%1 %2 > %3").arg(entry.time, entry.sender, entry.message));
        item->setToolTip(lines.join(u'\n'));
    }
    // Starting a running timer would begin its interval again, and frequent reports could then put
    // off every refresh.
    if (!refreshTimer.isActive() && reports.isFading(now))
        refreshTimer.start();
}

void IntelMapScene::updateLocations()
{
    // If showDrawing() changes the region, its own nested call has already filled the new items,
    // and nothing is left to do here.
    const QString before = shown;
    showDrawing();
    if (shown != before)
        return;
    QHash<int, QStringList> characters;
    for (const Locations::Location &location : intel.locations().all())
        characters[location.index].append(location.character);
    const QSet<int> within = intel.withinRange();
    for (SystemItem *item : std::as_const(systemItems)) {
        // A system without characters gets an empty list, which clears the names of those who
        // left.
        item->setCharacters(characters.value(item->system()));
        item->setWithinRange(within.contains(item->system()));
    }
    // Reports may have gone, when intel stopped and started again.
    updateReports(systemItems.keys());
}

void IntelMapScene::refresh()
{
    const Clock::time_point now = clock();
    const SystemReports &reports = intel.reports();
    for (SystemItem *item : std::as_const(systemItems))
        item->setReport(reports.state(item->system(), now), reports.fade(item->system(), now));
    // Checked after the items are set, so the last step of a fade is still drawn before the timer
    // stops.
    if (!reports.isFading(now))
        refreshTimer.stop();
}

void IntelMapScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // Items come topmost first; lines and the title are skipped, so a system beneath them is still
    // found.
    for (QGraphicsItem *item : items(event->scenePos())) {
        if (const auto *system = qgraphicsitem_cast<SystemItem *>(item)) {
            emit systemMenuRequested(system->system(), event->screenPos());
            event->accept();
            return;
        }
    }
    QGraphicsScene::contextMenuEvent(event);
}
