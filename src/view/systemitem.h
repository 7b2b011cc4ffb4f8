// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef SYSTEMITEM_H
#define SYSTEMITEM_H

#include "intel/systemreports.h"

#include <QColor>
#include <QGraphicsItem>
#include <QStringList>

// One solar system of the intel map: a rounded box of the size its region's drawing gives, with the
// system's name, which paints itself and nothing else is needed for.
//
// Its rules:
// - data(0) is the system's name, data(1) its report state: "reported", "cleared" or empty.
// - Its border has the colour of its security status as the game shows it (securityColour()).
// - Its fill is what the intel channels told of it lately (fillOf()): red for a report, turning
//   through orange and yellow back to its usual fill as the report fades; green for a clear,
//   fading the same way. Its usual fill is tinted while it is within range of a character.
// - A system of a neighbouring region is drawn lighter, with its region's name under its own.
// - The names of the characters located there stand under the box.
class SystemItem : public QGraphicsItem
{
public:
    // A box of that size about the item's position.
    SystemItem(int system, const QString &name, double security, const QSizeF &size,
               const QString &otherRegion = QString());

    enum { Type = UserType + 1 };
    int type() const override { return Type; }

    int system() const { return index; }

    void setReport(SystemReports::State state, double fade);
    void setWithinRange(bool within);
    void setCharacters(const QStringList &names);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The game's colour of a security status, as it shows the status rounded: a system above 0.0
    // shows at least 0.1.
    static QColor securityColour(double security);
    static QColor fillOf(SystemReports::State state, double fade, bool withinRange);

private:
    QRectF box() const
    {
        return QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    }

    int index;
    QString name;
    QString region;
    QColor border;
    QSizeF size;
    QStringList characters;
    SystemReports::State state = SystemReports::State::None;
    double fade = 1;
    bool withinRange = false;
};

#endif // SYSTEMITEM_H
