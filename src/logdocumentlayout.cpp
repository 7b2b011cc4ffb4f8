// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logdocumentlayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

// Far more paragraphs than a screen shows; past this, those farthest from the view let go of
// their lines.
static constexpr size_t maximumKeptLines = 1000;
// Beyond this many, letting go of lines walks the document instead of looking each one up.
static constexpr size_t lookUpLimit = 4096;
// No paragraph number is larger, so std::min with a real number takes the real one, and
// updatePositions finds nothing to move.
static constexpr int nothingMoved = std::numeric_limits<int>::max();

LogDocumentLayout::LogDocumentLayout(QTextDocument *document)
    : QAbstractTextDocumentLayout(document)
    , movedFrom(nothingMoved)
{ }

qreal LogDocumentLayout::margin() const
{
    return document()->documentMargin();
}

// The width lines wrap at, or -1 when they do not wrap.
qreal LogDocumentLayout::lineWidth() const
{
    // A page of 100 with margins of 4 wraps at 92. One narrower than its margins gives 0, which
    // still counts as wrapping, unlike -1.
    const qreal page = document()->pageSize().width();
    return page > 0 ? std::max(qreal(0), page - 2 * margin()) : -1;
}

QTextOption LogDocumentLayout::textOption(const QTextBlock &block) const
{
    const QTextBlockFormat format = block.blockFormat();
    QTextOption option = document()->defaultTextOption();
    const Qt::LayoutDirection direction = block.textDirection();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    // An alignment set on the paragraph itself wins over the document's default. visualAlignment
    // then mirrors left and right for right-to-left text.
    const Qt::Alignment alignment = format.hasProperty(QTextFormat::BlockAlignment)
            ? format.alignment()
            : option.alignment();
    option.setAlignment(QStyle::visualAlignment(direction, alignment));
    // ManualWrap breaks only at line separators within the text, so such a paragraph otherwise
    // stays on one line.
    if (format.nonBreakableLines() || lineWidth() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    return option;
}

// Breaks the paragraph into lines as Qt's document layout does; returns its height.
qreal LogDocumentLayout::layOut(QTextLayout *layout, const QTextBlock &block) const
{
    const qreal width = lineWidth();
    QTextOption option = textOption(block);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    layout->setTextOption(option);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        // Without wrapping, the line is given 16777216 units, so that ordinary text never reaches
        // the limit.
        line.setLineWidth(width >= 0 ? width : qreal(1 << 24));
        // A line that cannot be broken within the width gets what it needs, and the rest of the
        // paragraph then breaks at words only.
        if (width >= 0 && line.naturalTextWidth() > width) {
            // The mode has to be switched before setLineWidth, since that call is what breaks the
            // line. It goes to WordWrap only afterwards, so that the change applies to the lines
            // still to come.
            if (wordOrAnywhere) {
                option.setWrapMode(QTextOption::WrapAnywhere);
                layout->setTextOption(option);
            }
            line.setLineWidth(std::max(line.naturalTextWidth(), width));
            if (wordOrAnywhere) {
                option.setWrapMode(QTextOption::WordWrap);
                layout->setTextOption(option);
            }
        }
        line.setPosition(QPointF(0, y));
        // Rounding up keeps each line at a whole offset: 11.2 + 3.1 + 0 gives 15. The sum of these
        // steps is the height that layOut returns.
        y += std::ceil(line.ascent() + line.descent() + line.leading());
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout->endLayout();
    return y;
}

// Measures with a layout of its own, which leaves the paragraph's own one, and its memory, alone.
qreal LogDocumentLayout::measure(const QTextBlock &block) const
{
    QTextLayout layout(block.text(), document()->defaultFont(), paintDevice());
    // A layout made from plain text has no formats; without them, stretches in a bold or larger
    // font would be measured in the default one.
    layout.setFormats(block.textFormats());
    return layOut(&layout, block);
}

// Takes every character as average in width: 200 characters of 7 at a width of 600 give 1400 /
// 600, so 3 lines, and 45 at a line height of 15. An empty paragraph still counts as one line.
// charWidth and lineHeight must be set first, which documentChanged does.
qreal LogDocumentLayout::estimate(int length) const
{
    const qreal width = lineWidth();
    const qreal lines = width > 0 ? std::max(qreal(1), std::ceil(length * charWidth / width)) : 1;
    return lines * lineHeight;
}

int LogDocumentLayout::blockAt(qreal y) const
{
    return heights.indexAt(y - margin());
}

// The heights know nothing of the margin. With a margin of 4 and heights of 15 and 30, paragraph 2
// starts at 49.
qreal LogDocumentLayout::blockTop(int number) const
{
    return margin() + heights.sumBefore(number);
}

// Once all lines are kept, an exact height is not enough: a paragraph that was only measured has
// the right height but no lines.
bool LogDocumentLayout::needsRefining(int number) const
{
    return !exact[number] || (keepingAllLines && withLines.count(number) == 0);
}

QTextLayout *LogDocumentLayout::linesOf(const QTextBlock &block, int number) const
{
    QTextLayout *layout = block.layout();
    // The insert both records the paragraph and tells whether it is new. The line count is checked
    // as well, because a layout can have been cleared while its number stayed in the set.
    if (withLines.insert(number).second || layout->lineCount() == 0)
        setExactHeight(number, layOut(layout, block));
    // Set on every call, even when the lines were there already, since heights above may have
    // changed in the meantime.
    layout->setPosition(QPointF(margin(), blockTop(number)));
    return layout;
}

void LogDocumentLayout::setExactHeight(int number, qreal height) const
{
    exact[number] = true;
    if (heights.at(number) == height)
        return;
    // Every paragraph below moves.
    heights.set(number, height);
    // A paragraph's own top depends only on the heights before it, so the first to move is the
    // next one. If paragraphs 7 and then 3 change, movedFrom ends at 4.
    movedFrom = std::min(movedFrom, number + 1);
    heightsChanged = true;
}

// Lets go of the lines of the paragraphs from number from on.
void LogDocumentLayout::clearLines(int from)
{
    const auto first = withLines.lower_bound(from);
    if (first == withLines.end())
        return;
    const QTextDocument *doc = document();
    // Looking up a block by number costs a search each time, so for many paragraphs one walk to
    // the document's end is cheaper, although it also visits those without lines.
    if (size_t(std::distance(first, withLines.end())) > lookUpLimit) {
        for (QTextBlock block = doc->findBlockByNumber(*first); block.isValid();
             block = block.next())
            block.clearLayout();
    } else {
        for (auto it = first; it != withLines.end(); ++it)
            doc->findBlockByNumber(*it).clearLayout();
    }
    withLines.erase(first, withLines.end());
}

void LogDocumentLayout::dropLinesFarFromView()
{
    if (keepingAllLines || withLines.size() <= maximumKeptLines)
        return;
    // viewLast can be below viewFirst, as it is before anything is shown; the view then counts as
    // the single paragraph viewFirst.
    const int last = std::max(viewFirst, viewLast);
    // For a view of 100 to 120, paragraphs 90 and 130 are both 10 away, and 110 is 0 away.
    const auto distance = [&](int number) {
        return number < viewFirst ? viewFirst - number : number > last ? number - last : 0;
    };
    std::vector<int> numbers(withLines.cbegin(), withLines.cend());
    // Dropping to 500 rather than to the limit of 1000 means that about 500 more paragraphs can be
    // laid out before this work is due again.
    const auto kept = numbers.begin() + maximumKeptLines / 2;
    // Only the split between nearer and farther matters, so a partition does instead of a full
    // sort. The numbers are a copy, which lets the loop below erase from withLines.
    std::nth_element(numbers.begin(), kept, numbers.end(),
                     [&](int a, int b) { return distance(a) < distance(b); });
    for (auto it = kept; it != numbers.end(); ++it) {
        document()->findBlockByNumber(*it).clearLayout();
        withLines.erase(*it);
    }
}

// The paragraphs that keep their lines also keep their place, which Qt's accessibility code
// reads straight from their layouts.
void LogDocumentLayout::updatePositions() const
{
    const QTextDocument *doc = document();
    // When nothing moved, lower_bound gives the end and the loop does nothing.
    for (auto it = withLines.lower_bound(movedFrom); it != withLines.end(); ++it)
        doc->findBlockByNumber(*it).layout()->setPosition(QPointF(margin(), blockTop(*it)));
    movedFrom = nothingMoved;
}

// Heights change while the view paints or asks for a paragraph; it hears of it once, afterwards.
void LogDocumentLayout::sizeMayHaveChanged() const
{
    updatePositions();
    // One queued call serves all changes made before it runs, as it reads the size only then.
    if (sizeChangePending)
        return;
    sizeChangePending = true;
    auto *self = const_cast<LogDocumentLayout *>(this);
    // With self as the context, Qt drops the queued call if the layout is destroyed first.
    QMetaObject::invokeMethod(
            self,
            [self] {
                // Cleared before the signals, so that a height changed by a listener's query can
                // queue a new call.
                self->sizeChangePending = false;
                emit self->documentSizeChanged(self->documentSize());
                emit self->update();
            },
            Qt::QueuedConnection);
}

void LogDocumentLayout::keepAllLines()
{
    if (keepingAllLines)
        return;
    keepingAllLines = true;
    // Paragraphs already refined may have been measured without keeping lines, so refining starts
    // over from the top.
    refineFrom = 0;
}

bool LogDocumentLayout::wrapsAsLaidOut() const
{
    const QTextDocument *doc = document();
    return lineWidth() == laidOutWidth && margin() == laidOutMargin
            && doc->defaultTextOption().wrapMode() == laidOutWrapMode
            && doc->defaultFont() == laidOutFont;
}

// Every paragraph wraps anew, for a new width or font: estimated from its length until it is
// laid out again.
void LogDocumentLayout::wrapAnew()
{
    const QTextDocument *doc = document();
    laidOutWidth = lineWidth();
    laidOutMargin = margin();
    laidOutWrapMode = doc->defaultTextOption().wrapMode();
    laidOutFont = doc->defaultFont();
    clearLines(0);
    widest = 0;
    // lengths covers just the paragraphs still known. When documentChanged has cut it to 40, 40
    // heights are estimated here and the caller appends the rest.
    heights.assign(int(lengths.size()), [this](int number) { return estimate(lengths[number]); });
    exact.assign(lengths.size(), false);
    refineFrom = 0;
    movedFrom = nothingMoved;
}

// Takes one of two paths: a change of the whole document with the same text only wraps anew, and
// only if the wrapping differs; any other change keeps what is known before the first touched
// paragraph and estimates everything from there on. Either path ends with positions updated and
// the size announced.
void LogDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    const QTextDocument *doc = document();
    // Without a page size there is nothing to lay out, as with Qt's own layout.
    if (doc->pageSize().isNull()) {
        clearLines(0);
        heights.truncate(0);
        exact.clear();
        lengths.clear();
        refineFrom = 0;
        widest = 0;
        laidOutWidth = -1;
        emit documentSizeChanged(documentSize());
        return;
    }
    // These must be current before wrapAnew or the loop below, as both estimate heights from them.
    const QFontMetricsF metrics(doc->defaultFont(), paintDevice());
    charWidth = metrics.averageCharWidth();
    lineHeight = std::ceil(metrics.ascent() + metrics.descent());

    // A new page size, font or option announces itself as a change of the whole document.
    const bool sameText = from == 0 && charsRemoved == 0 && charsAdded == doc->characterCount()
            && heights.size() == doc->blockCount();
    if (sameText) {
        if (wrapsAsLaidOut())
            return;
        wrapAnew();
    } else {
        // A position past the end finds an invalid block numbered -1, which becomes 0, so
        // everything is rebuilt. The upper bound makes the rebuild start at the first paragraph
        // without a height, if that comes earlier.
        const int first = std::clamp(doc->findBlock(from).blockNumber(), 0, int(heights.size()));
        // Paragraphs after a change inside the document are numbered anew; their lines all go.
        if (from + charsAdded < doc->characterCount() - 1) {
            // The numbers in withLines are those from before the change and may now point at other
            // blocks, so the blocks are walked instead. An append goes the other way: 10
            // characters added at 90 reach 100, and with a character count of 101, which includes
            // the final separator, 100 < 100 is false.
            for (QTextBlock block = doc->findBlockByNumber(first); block.isValid();
                 block = block.next())
                block.clearLayout();
            withLines.erase(withLines.lower_bound(first), withLines.end());
        } else {
            clearLines(first);
        }
        // With no paragraph kept, no earlier line width counts. Otherwise widest stays, since a
        // kept paragraph may hold that line.
        if (first == 0)
            widest = 0;
        // heights, exact and lengths must always have the same size, so all three are cut here,
        // before wrapAnew reads them, and grow together in the loop below.
        heights.truncate(first);
        exact.resize(first);
        lengths.resize(first);
        refineFrom = std::min(refineFrom, first);
        if (!wrapsAsLaidOut())
            wrapAnew();
        for (QTextBlock block = doc->findBlockByNumber(first); block.isValid();
             block = block.next()) {
            // A block's length includes its separator, which takes no width.
            lengths.push_back(block.length() - 1);
            heights.append(estimate(lengths.back()));
            exact.push_back(false);
        }
    }
    heightsChanged = false;
    // Positions come before the signals, since a listener may read the layouts at once.
    updatePositions();
    emit documentSizeChanged(documentSize());
    emit update();
}

bool LogDocumentLayout::finishChange()
{
    if (!heightsChanged)
        return false;
    heightsChanged = false;
    updatePositions();
    emit documentSizeChanged(documentSize());
    return true;
}

void LogDocumentLayout::noticeChange() const
{
    if (!heightsChanged)
        return;
    // The flag is handed on to sizeChangePending, so that later queries without a new change do
    // not queue again.
    heightsChanged = false;
    sizeMayHaveChanged();
}

bool LogDocumentLayout::layOutExactly(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, heights.size() - 1);
    // The range must be known before dropLinesFarFromView runs, as that measures distance from it.
    // In an empty document last is -1 and no paragraph is laid out.
    viewFirst = first;
    viewLast = last;
    QTextBlock block = document()->findBlockByNumber(first);
    for (int number = first; number <= last && block.isValid(); ++number, block = block.next())
        linesOf(block, number);
    dropLinesFarFromView();
    return finishChange();
}

bool LogDocumentLayout::refine(QDeadlineTimer deadline)
{
    QTextBlock block = document()->findBlockByNumber(refineFrom);
    bool expired = false;
    // At least one paragraph is laid out whatever the deadline, and the clock is read after each
    // one laid out, or after some that need nothing.
    for (int visited = 1; !expired && refineFrom < heights.size() && block.isValid();
         ++refineFrom, block = block.next(), ++visited) {
        if (needsRefining(refineFrom)) {
            if (keepingAllLines)
                linesOf(block, refineFrom);
            else
                setExactHeight(refineFrom, measure(block));
        } else if (visited % 4096 != 0) {
            // The for statement's step still runs, so this moves on without reading the clock; a
            // long run of finished paragraphs reads it once in 4096.
            continue;
        }
        expired = deadline.hasExpired();
    }
    finishChange();
    return refineFrom < heights.size();
}

void LogDocumentLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (heights.size() == 0)
        return;
    // Like Qt's layout, nothing is drawn into the margins beside the text.
    const QSizeF size = documentSize();
    const QRectF page(margin(), 0, size.width() - 2 * margin(), size.height());
    // An invalid clip means that the whole page is to be painted.
    const QRectF clip = context.clip.isValid() ? context.clip & page : page;
    int number = blockAt(clip.top());
    viewFirst = number;
    const QPen pen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    for (QTextBlock block = document()->findBlockByNumber(number);
         block.isValid() && number < heights.size(); block = block.next(), ++number) {
        if (blockTop(number) > clip.bottom())
            break;
        viewLast = number;
        // Laying out a paragraph here can change its height but not its own top. Those below get
        // their tops from blockTop afterwards, so they are painted at their new places within the
        // same pass.
        QTextLayout *layout = linesOf(block, number);
        const int start = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection &selection : context.selections) {
            // Selections come in document positions and layouts count from their paragraph's
            // start. For a paragraph at 100, a selection from 90 to 110 becomes -10 to 10, and is
            // kept because it reaches past 0 and starts before the end.
            const int selectionStart = selection.cursor.selectionStart() - start;
            const int selectionEnd = selection.cursor.selectionEnd() - start;
            if (selectionStart < length && selectionEnd > 0 && selectionEnd > selectionStart)
                selections.append(
                        {selectionStart, selectionEnd - selectionStart, selection.format});
        }
        // The offset is zero because linesOf has already put the paragraph's place into the
        // layout.
        layout->draw(painter, QPointF(), selections, clip);
        // The length includes the separator, so a cursor after the last character still belongs to
        // this paragraph.
        if (context.cursorPosition >= start && context.cursorPosition < start + length)
            layout->drawCursor(painter, QPointF(), context.cursorPosition - start);
    }
    painter->setPen(pen);
    // Comes after the loop, when viewFirst and viewLast describe what was just painted.
    dropLinesFarFromView();
    noticeChange();
}

int LogDocumentLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (heights.size() == 0)
        return -1;
    const int number = blockAt(point.y());
    const QTextBlock block = document()->findBlockByNumber(number);
    const QTextLayout *layout = linesOf(block, number);
    noticeChange();
    // The layout's position is the paragraph's top left corner, so local.y() is negative above its
    // text.
    const QPointF local = point - layout->position();

    // As Qt's layout: above or below the text is its start or its end, and an exact hit must
    // fall on a line's text.
    int position = block.position();
    bool onText = false;
    if (local.y() > heights.at(number)) {
        // Stops before the separator, so that the position stays in this paragraph.
        position += block.length() - 1;
    } else if (local.y() >= 0) {
        int offset = 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF rect = line.naturalTextRect();
            if (rect.top() > local.y()) {
                offset = std::min(offset, line.textStart());
            } else if (rect.bottom() <= local.y()) {
                // A line wholly above the point moves the offset to that line's end. If the point
                // lies on a later line, xToCursor replaces it; if it is below the last one, the
                // end remains.
                offset = std::max(offset, line.textStart() + line.textLength());
            } else {
                onText = rect.left() <= local.x() && rect.right() >= local.x();
                // An exact hit wants the character under the point, while a fuzzy one wants the
                // nearest gap between characters, where a cursor can go.
                offset = line.xToCursor(local.x(),
                                        accuracy == Qt::ExactHit
                                                ? QTextLine::CursorOnCharacter
                                                : QTextLine::CursorBetweenCharacters);
                break;
            }
        }
        position += offset;
    }
    if (accuracy == Qt::ExactHit && !onText)
        return -1;
    // The character count includes the final separator, so the last cursor position is one less.
    return std::clamp(position, 0, document()->characterCount() - 1);
}

int LogDocumentLayout::pageCount() const
{
    // The text is one continuous page, whatever the height of the page size.
    return 1;
}

QSizeF LogDocumentLayout::documentSize() const
{
    const qreal page = document()->pageSize().width();
    // The height sums estimates and exact heights alike, so it shifts as paragraphs are laid out.
    // A line wider than the page widens the document.
    return QSizeF(std::max(page, widest + 2 * margin()), heights.total() + 2 * margin());
}

QRectF LogDocumentLayout::frameBoundingRect(QTextFrame *frame) const
{
    Q_UNUSED(frame);
    // No frame has a geometry of its own here; each is given the whole document.
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF LogDocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    // The document can already hold a paragraph that documentChanged has not yet added, and
    // indexing exact or heights with its number would run past their end.
    if (!block.isValid() || block.blockNumber() >= heights.size())
        return QRectF();
    const QTextLayout *layout = linesOf(block, block.blockNumber());
    noticeChange();
    QRectF rect = layout->boundingRect();
    // The rectangle is in the layout's own coordinates, and callers expect the document's.
    rect.moveTopLeft(layout->position());
    return rect;
}
