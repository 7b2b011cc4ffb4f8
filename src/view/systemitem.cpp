// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "view/systemitem.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

// In scene units, which the drawings give in points.
static constexpr qreal nameSize = 9;
static constexpr qreal smallSize = 7;
static constexpr qreal characterSize = 8;
static constexpr qreal borderWidth = 1.5;

// The size is set in pixels, not points, so that text keeps its proportion to the box whatever the
// screen's resolution. A fraction is cut off, not rounded.
static QFont fontOf(qreal pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(int(pixels));
    font.setBold(bold);
    return font;
}

// Blends each channel linearly: a share of 0 gives from, 1 gives to, and 0.25 takes a channel from
// 0.8 to 0.4 a quarter of the way, to 0.7. The share is not clamped here, so callers keep it
// within 0 to 1. Alpha is not blended; the result is opaque.
static QColor mix(const QColor &from, const QColor &to, double share)
{
    const auto channel = [&](double a, double b) {
        return a + (b - a) * share;
    };
    return QColor::fromRgbF(float(channel(from.redF(), to.redF())),
                            float(channel(from.greenF(), to.greenF())),
                            float(channel(from.blueF(), to.blueF())));
}

SystemItem::SystemItem(int system, const QString &name, double security, const QSizeF &size,
                       const QString &otherRegion)
    : index(system)
    , name(name)
    , region(otherRegion)
    , border(securityColour(security))
    , size(size)
{
    setData(0, name);
    setData(1, QString());
    // What paint() draws is kept as a pixmap and reused, so a change of state shows only once
    // update() is called; each setter that changes something does so.
    setCacheMode(DeviceCoordinateCache);
    if (!region.isEmpty())
        setOpacity(0.55);
}

void SystemItem::setReport(SystemReports::State newState, double newFade)
{
    // Without a report the fade has no effect on the fill, so a change of fade alone then needs no
    // repaint.
    if (newState == state && (state == SystemReports::State::None || newFade == fade))
        return;
    state = newState;
    fade = newFade;
    setData(1,
            state == SystemReports::State::Reported          ? QStringLiteral("reported")
                    : state == SystemReports::State::Cleared ? QStringLiteral("cleared")
                                                             : QString());
    update();
}

void SystemItem::setWithinRange(bool within)
{
    if (within == withinRange)
        return;
    withinRange = within;
    update();
}

void SystemItem::setCharacters(const QStringList &names)
{
    if (names == characters)
        return;
    // boundingRect() depends on the names, so the scene has to be told before they change;
    // otherwise its index would keep the old bounds and parts of the old text could stay on
    // screen.
    prepareGeometryChange();
    characters = names;
    update();
}

QRectF SystemItem::boundingRect() const
{
    // The pen is centred on the box's edge, so half its width falls outside; the full width leaves
    // room for smoothed edges too.
    QRectF bounds = box().adjusted(-borderWidth, -borderWidth, borderWidth, borderWidth);
    if (!characters.isEmpty()) {
        const qreal width = QFontMetricsF(fontOf(characterSize, true))
                                    .horizontalAdvance(characters.join(QStringLiteral(", ")));
        // The item's origin is the middle of the box, so names wider than the box stick out
        // equally on both sides.
        bounds |= QRectF(-width / 2, box().bottom(), width, characterSize * 1.6);
    }
    return bounds;
}

// Draws the text in the rectangle, shrunk to fit its width where it is wider.
static void drawFitted(QPainter *painter, const QRectF &rect, const QString &text, qreal pixels)
{
    QFont font = fontOf(pixels);
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    // Rounding down keeps the text from ending up wider than intended: 9 pixels for a text 60 wide
    // in a room of 40 become 6. The size stays at least 1, as a font takes no pixel size of 0.
    if (width > rect.width() && width > 0)
        font.setPixelSize(qMax(1, int(std::floor(pixels * rect.width() / width))));
    painter->setFont(font);
    painter->drawText(rect, Qt::AlignCenter, text);
}

void SystemItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(border, borderWidth));
    painter->setBrush(fillOf(state, fade, withinRange));
    painter->drawRoundedRect(box(), 4, 4);
    painter->setPen(QColor(0x20, 0x20, 0x20));
    const QRectF inside = box().adjusted(3, 1, -3, -1);
    if (region.isEmpty()) {
        drawFitted(painter, inside, name, nameSize);
    } else {
        const qreal split = inside.top() + inside.height() * 0.58;
        drawFitted(painter, QRectF(inside.topLeft(), QPointF(inside.right(), split)), name,
                   nameSize);
        drawFitted(painter, QRectF(QPointF(inside.left(), split), inside.bottomRight()), region,
                   smallSize);
    }
    if (!characters.isEmpty()) {
        painter->setPen(QColor(0x1b, 0x3b, 0x8c));
        painter->setFont(fontOf(characterSize, true));
        // The strip takes its width from boundingRect(), as the names can be wider than the box,
        // and its height has to match the one reserved there, or the text would be clipped or
        // leave its bounds.
        const QRectF below(boundingRect().left(), box().bottom(), boundingRect().width(),
                           characterSize * 1.6);
        painter->drawText(below, Qt::AlignHCenter | Qt::AlignBottom,
                          characters.join(QStringLiteral(", ")));
    }
}

QColor SystemItem::securityColour(double security)
{
    // The colours of 0.0 and below, then of 0.1 up to 1.0, by tenths.
    static const QColor colours[] = {
            QColor(0xf0, 0x00, 0x00), QColor(0xd7, 0x30, 0x00), QColor(0xf0, 0x48, 0x00),
            QColor(0xf0, 0x60, 0x00), QColor(0xd7, 0x77, 0x00), QColor(0xef, 0xef, 0x00),
            QColor(0x8f, 0xef, 0x2f), QColor(0x00, 0xf0, 0x00), QColor(0x00, 0xef, 0x47),
            QColor(0x48, 0xf0, 0xc0), QColor(0x2f, 0xef, 0xef),
    };
    if (security <= 0)
        return colours[0];
    // The lower bound keeps a small positive status out of the colour for 0.0: 0.04 rounds to 0
    // tenths and is raised to 1. A status of 0.47 gives 5, and anything above 1.0 uses the last
    // colour.
    const int tenths = qBound(1, int(std::lround(security * 10)), 10);
    return colours[tenths];
}

QColor SystemItem::fillOf(SystemReports::State state, double fade, bool withinRange)
{
    const QColor usual = withinRange ? QColor(0xd6, 0xe6, 0xff) : QColor(0xf4, 0xf4, 0xf4);
    switch (state) {
    case SystemReports::State::Reported: {
        const QColor red(0xe8, 0x30, 0x30);
        const QColor orange(0xf0, 0x8c, 0x1e);
        const QColor yellow(0xf0, 0xd8, 0x3c);
        // Each third of the fade is stretched to a share from 0 to 1, so the colours meet without
        // a jump. A fade of 0.5 lies in the second third and gives 0.5 * 3 - 1 = 0.5, halfway from
        // orange to yellow; a fade of 1 reaches the usual fill.
        if (fade < 1.0 / 3)
            return mix(red, orange, fade * 3);
        if (fade < 2.0 / 3)
            return mix(orange, yellow, fade * 3 - 1);
        return mix(yellow, usual, fade * 3 - 2);
    }
    case SystemReports::State::Cleared:
        return mix(QColor(0x3c, 0xb4, 0x4b), usual, fade);
    case SystemReports::State::None:
        break;
    }
    return usual;
}
