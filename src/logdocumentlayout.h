// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef LOGDOCUMENTLAYOUT_H
#define LOGDOCUMENTLAYOUT_H

#include "blockheights.h"

#include <QAbstractTextDocumentLayout>
#include <QDeadlineTimer>
#include <QFont>

#include <set>
#include <vector>

// Lays out a document of plain paragraphs, such as the activity log, the way QTextDocumentLayout
// does, but only where it is needed, so that a document of a million lines costs no more than
// what is seen. A new paragraph's height is estimated from its length; it is laid out exactly when
// it is drawn, hit or asked for, when a view is about to show it (layOutExactly), or in small
// steps while the program is idle (refine). The paragraphs near the view keep their lines in their
// own QTextBlock::layout(), as with Qt's layout, where the cursor, selection and accessibility
// code look for them; the others are measured and let go, unless every paragraph is to keep its
// lines (keepAllLines), as an assistive technology needs to read any character's place.
class LogDocumentLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT

public:
    explicit LogDocumentLayout(QTextDocument *document);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // Paragraph geometry in document coordinates as it stands, estimates included; nothing is
    // laid out to answer.
    int blockCount() const { return heights.size(); }
    int blockAt(qreal y) const;
    qreal blockTop(int number) const;
    qreal blockHeight(int number) const { return heights.at(number); }
    bool isExact(int number) const { return exact[number]; }

    // Lays out the paragraphs from first to last, which a view is about to show, and keeps their
    // lines; returns whether any height changed.
    bool layOutExactly(int first, int last);
    // Lays out paragraphs that still need it, top down, until the deadline; returns whether any
    // are left.
    bool refine(QDeadlineTimer deadline);
    bool isRefined() const { return refineFrom >= heights.size(); }
    // From now on every paragraph keeps its lines once laid out, and refining lays out all.
    void keepAllLines();

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    qreal margin() const;
    qreal lineWidth() const;
    QTextOption textOption(const QTextBlock &block) const;
    qreal layOut(QTextLayout *layout, const QTextBlock &block) const;
    qreal measure(const QTextBlock &block) const;
    qreal estimate(int length) const;
    bool needsRefining(int number) const;
    // The paragraph's own layout with its lines, laid out first if it has none.
    QTextLayout *linesOf(const QTextBlock &block, int number) const;
    void setExactHeight(int number, qreal height) const;
    // Tells the view of heights that changed: at once, or, from within a paint or a query, after.
    bool finishChange();
    void noticeChange() const;
    void clearLines(int from);
    void dropLinesFarFromView();
    void updatePositions() const;
    void sizeMayHaveChanged() const;
    bool wrapsAsLaidOut() const;
    void wrapAnew();

    mutable BlockHeights heights;
    // Whether each height was laid out rather than estimated.
    mutable std::vector<bool> exact;
    // The characters of each paragraph, so that a new width or font needs no walk through the
    // document.
    std::vector<int> lengths;
    // The paragraphs whose own layout holds lines, kept at their place in the document.
    mutable std::set<int> withLines;
    // Paragraphs from here on may still need refining.
    int refineFrom = 0;
    bool keepingAllLines = false;
    // The paragraphs last drawn or about to be shown, whose lines are kept whatever else goes.
    mutable int viewFirst = 0;
    mutable int viewLast = -1;
    // Paragraphs from here on may have moved since their layout's position was set.
    mutable int movedFrom = 0;
    qreal charWidth = 0;
    qreal lineHeight = 0;
    mutable bool heightsChanged = false;
    mutable bool sizeChangePending = false;
    // The widest line laid out, which can be wider than the page when it cannot be broken.
    mutable qreal widest = 0;
    // What the present heights were laid out for.
    qreal laidOutWidth = -1;
    QFont laidOutFont;
    QTextOption::WrapMode laidOutWrapMode = QTextOption::NoWrap;
    qreal laidOutMargin = -1;
};

#endif // LOGDOCUMENTLAYOUT_H
