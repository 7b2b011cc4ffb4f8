// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef LOGDOCUMENTLAYOUT_H
#define LOGDOCUMENTLAYOUT_H

#include "view/blockheights.h"

#include <QAbstractTextDocumentLayout>
#include <QDeadlineTimer>
#include <QFont>

#include <set>
#include <vector>

// Lays out a document of plain paragraphs, such as the activity log, the way QTextDocumentLayout
// does, but only where it is needed, so that a document of a million lines costs no more than
// what is seen. A new paragraph's height is estimated from its length; it is laid out exactly
// when it is drawn, hit or asked for, when a view is about to show it (layOutExactly), or in small
// steps while the program is idle (refine).
//
// Its state, and the rules that tie it together (checkInvariants() tests them after any call):
// - heights and paragraphs hold one entry per paragraph of the document, in document order, and
//   none while the document has no page size, as Qt's layout then lays out nothing.
//   paragraphs[n].length is the paragraph's length in characters, its separator left out.
// - A paragraph is exact when its height was laid out for the width, margin, font and wrap mode
//   that laidOut holds, which are the document's; an estimated one has estimate(length) as its
//   height. A change of any of them makes every paragraph estimated again.
// - withLines holds the paragraphs whose own QTextBlock::layout() holds lines, as with Qt's
//   layout, where the cursor, selection and accessibility code look for them; every other
//   paragraph's own layout is empty. A paragraph with lines is exact, and its layout stands at its
//   place in the document.
// - Once a paint or a view's request is done, at most maximumKeptLines paragraphs keep their
//   lines, unless all are to (keepAllLines(), as an assistive technology can ask for any
//   character's place); the paragraphs last drawn or about to be shown, viewFirst to viewLast,
//   always keep theirs.
// - No paragraph before refineFrom needs refining: each is exact, and has lines if all are to.
// - widest is at least the width of every line laid out since the heights were last estimated
//   anew; a line that cannot be broken within the page can be wider.
// - Every change of a height or of the document's size is told to the view through
//   documentSizeChanged, by tellViewOfChanges(): at once, or, when a paint or a query made it,
//   once that has returned to the event loop, together with a repaint.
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
    bool isExact(int number) const { return paragraphs[number].exact; }

    // Lays out the paragraphs from first to last, which a view is about to show, and keeps their
    // lines; returns whether any height changed.
    bool layOutExactly(int first, int last);
    // Lays out paragraphs that still need it, top down, until the deadline; returns whether any
    // are left.
    bool refine(QDeadlineTimer deadline);
    bool isRefined() const { return refineFrom >= heights.size(); }
    // From now on every paragraph keeps its lines once laid out, and refining lays out all.
    void keepAllLines();

    // The first of the rules above that the state breaks, or an empty string. It lays out every
    // paragraph anew to compare, so it is for tests.
    QString checkInvariants() const;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    struct Paragraph
    {
        quint32 length : 31;
        quint32 exact : 1;
    };
    // What the heights were laid out for.
    struct LaidOutFor
    {
        qreal width = -1;
        qreal margin = -1;
        QFont font;
        QTextOption::WrapMode wrapMode = QTextOption::NoWrap;
    };

    qreal margin() const;
    qreal lineWidth() const;
    LaidOutFor present() const;
    QTextOption textOption(const QTextBlock &block) const;
    qreal layOut(QTextLayout *layout, const QTextBlock &block);
    qreal measure(const QTextBlock &block);
    qreal estimate(int length) const;
    bool needsRefining(int number) const;
    // The paragraph's own layout with its lines, laid out first if it has none.
    QTextLayout *linesOf(const QTextBlock &block, int number);
    QTextLayout *linesToAnswer(const QTextBlock &block) const;
    void setExactHeight(int number, qreal height);
    void tellViewOfChanges();
    void clearLines(int from, bool renumbered);
    void dropLinesFarFromView();
    void updatePositions();
    void estimateAnew();

    BlockHeights heights;
    std::vector<Paragraph> paragraphs;
    std::set<int> withLines;
    int refineFrom = 0;
    bool keepingAllLines = false;
    int viewFirst = 0;
    int viewLast = -1;
    // Paragraphs with lines from here on may stand where they stood before a height above
    // changed.
    int movedFrom;
    qreal charWidth = 0;
    qreal lineHeight = 0;
    qreal widest = 0;
    LaidOutFor laidOut;
    // Whether a height or the size changed since the view was last told.
    bool changed = false;
    bool paintingOrAnswering = false;
    bool tellingLater = false;
};

#endif // LOGDOCUMENTLAYOUT_H
