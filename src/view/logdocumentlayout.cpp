// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "view/logdocumentlayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

// Far more paragraphs than a screen shows; past this many with lines, those farthest from the
// view let go of theirs, down to half as many, so that letting go is rare.
static constexpr size_t maximumKeptLines = 1000;
static constexpr size_t keptAfterLettingGo = maximumKeptLines / 2;
// Past this many paragraphs to let go of, walking the document is quicker than looking each up.
static constexpr size_t walkBeyond = 4096;
// Refining passes quickly over paragraphs that need nothing; the clock is read after each one
// laid out, and after this many that needed nothing.
static constexpr int clockEvery = 4096;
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
    const qreal page = document()->pageSize().width();
    return page > 0 ? std::max(qreal(0), page - 2 * margin()) : -1;
}

LogDocumentLayout::LaidOutFor LogDocumentLayout::present() const
{
    const QTextDocument *doc = document();
    return {lineWidth(), margin(), doc->defaultFont(), doc->defaultTextOption().wrapMode()};
}

QTextOption LogDocumentLayout::textOption(const QTextBlock &block) const
{
    const QTextBlockFormat format = block.blockFormat();
    QTextOption option = document()->defaultTextOption();
    const Qt::LayoutDirection direction = block.textDirection();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    const Qt::Alignment alignment = format.hasProperty(QTextFormat::BlockAlignment)
            ? format.alignment()
            : option.alignment();
    option.setAlignment(QStyle::visualAlignment(direction, alignment));
    if (format.nonBreakableLines() || lineWidth() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    return option;
}

// Breaks the paragraph into lines as Qt's document layout does; returns its height.
qreal LogDocumentLayout::layOut(QTextLayout *layout, const QTextBlock &block)
{
    const qreal width = lineWidth();
    QTextOption option = textOption(block);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    layout->setTextOption(option);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width >= 0 ? width : qreal(1 << 24));
        // A line that cannot be broken within the width gets what it needs, and the rest of the
        // paragraph then breaks at words only.
        if (width >= 0 && line.naturalTextWidth() > width) {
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
        y += std::ceil(line.ascent() + line.descent() + line.leading());
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout->endLayout();
    return y;
}

// Measures with a layout of its own, which leaves the paragraph's own one, and its memory, alone.
qreal LogDocumentLayout::measure(const QTextBlock &block)
{
    QTextLayout layout(block.text(), document()->defaultFont(), paintDevice());
    layout.setFormats(block.textFormats());
    return layOut(&layout, block);
}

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

qreal LogDocumentLayout::blockTop(int number) const
{
    return margin() + heights.sumBefore(number);
}

bool LogDocumentLayout::needsRefining(int number) const
{
    return !paragraphs[number].exact || (keepingAllLines && withLines.count(number) == 0);
}

QTextLayout *LogDocumentLayout::linesOf(const QTextBlock &block, int number)
{
    QTextLayout *layout = block.layout();
    if (withLines.insert(number).second || layout->lineCount() == 0)
        setExactHeight(number, layOut(layout, block));
    layout->setPosition(QPointF(margin(), blockTop(number)));
    return layout;
}

// Qt's queries are const, but answering one can take laying out the paragraph it is about: this is
// the one place where a query changes the layout.
QTextLayout *LogDocumentLayout::linesToAnswer(const QTextBlock &block) const
{
    auto *self = const_cast<LogDocumentLayout *>(this);
    QScopedValueRollback<bool> answering(self->paintingOrAnswering, true);
    QTextLayout *layout = self->linesOf(block, block.blockNumber());
    self->tellViewOfChanges();
    return layout;
}

void LogDocumentLayout::setExactHeight(int number, qreal height)
{
    paragraphs[number].exact = true;
    if (heights.at(number) == height)
        return;
    // Every paragraph below moves.
    heights.set(number, height);
    movedFrom = std::min(movedFrom, number + 1);
    changed = true;
}

// The paragraphs with lines keep their place, which Qt's accessibility code reads straight from
// their layouts; a view hears of new heights or a new size at once, unless a paint or a query is
// under way, which must not have the view scroll or resize beneath it.
void LogDocumentLayout::tellViewOfChanges()
{
    updatePositions();
    if (!changed)
        return;
    if (paintingOrAnswering) {
        if (!tellingLater) {
            tellingLater = true;
            QMetaObject::invokeMethod(
                    this,
                    [this] {
                        tellingLater = false;
                        tellViewOfChanges();
                        // What was painted meanwhile may stand where it no longer belongs.
                        emit update();
                    },
                    Qt::QueuedConnection);
        }
        return;
    }
    changed = false;
    emit documentSizeChanged(documentSize());
}

// Lets go of the lines of the paragraphs from number from on. When they were numbered anew, the
// numbers kept no longer find them, and every paragraph from there on lets go.
void LogDocumentLayout::clearLines(int from, bool renumbered)
{
    const auto first = withLines.lower_bound(from);
    const QTextDocument *doc = document();
    if (renumbered || size_t(std::distance(first, withLines.end())) > walkBeyond) {
        for (QTextBlock block = doc->findBlockByNumber(from); block.isValid(); block = block.next())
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
    const int last = std::max(viewFirst, viewLast);
    const auto distance = [&](int number) {
        return number < viewFirst ? viewFirst - number : number > last ? number - last : 0;
    };
    std::vector<int> numbers(withLines.cbegin(), withLines.cend());
    const auto kept = numbers.begin() + keptAfterLettingGo;
    std::nth_element(numbers.begin(), kept, numbers.end(),
                     [&](int a, int b) { return distance(a) < distance(b); });
    for (auto it = kept; it != numbers.end(); ++it) {
        document()->findBlockByNumber(*it).clearLayout();
        withLines.erase(*it);
    }
}

void LogDocumentLayout::updatePositions()
{
    const QTextDocument *doc = document();
    for (auto it = withLines.lower_bound(movedFrom); it != withLines.end(); ++it)
        doc->findBlockByNumber(*it).layout()->setPosition(QPointF(margin(), blockTop(*it)));
    movedFrom = nothingMoved;
}

void LogDocumentLayout::keepAllLines()
{
    if (keepingAllLines)
        return;
    keepingAllLines = true;
    refineFrom = 0;
}

// Every paragraph wraps anew, for a new width or font: estimated from its length until it is
// laid out again.
void LogDocumentLayout::estimateAnew()
{
    laidOut = present();
    clearLines(0, false);
    widest = 0;
    heights.assign(int(paragraphs.size()),
                   [this](int number) { return estimate(paragraphs[number].length); });
    for (Paragraph &paragraph : paragraphs)
        paragraph.exact = false;
    refineFrom = 0;
    movedFrom = nothingMoved;
    changed = true;
}

void LogDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    const QTextDocument *doc = document();
    // Without a page size there is nothing to lay out, as with Qt's own layout.
    if (doc->pageSize().isNull()) {
        clearLines(0, false);
        heights.truncate(0);
        paragraphs.clear();
        refineFrom = 0;
        widest = 0;
        laidOut = LaidOutFor();
        changed = true;
        tellViewOfChanges();
        return;
    }
    const QFontMetricsF metrics(doc->defaultFont(), paintDevice());
    charWidth = metrics.averageCharWidth();
    lineHeight = std::ceil(metrics.ascent() + metrics.descent());

    const LaidOutFor now = present();
    const bool sameLaidOut = now.width == laidOut.width && now.margin == laidOut.margin
            && now.wrapMode == laidOut.wrapMode && now.font == laidOut.font;
    // Qt tells a layout of a new page size, default font or text option as a change of the
    // whole document: nothing removed and everything added, though the text is the same. That is
    // not API, but it is how Qt's own layout hears of them too.
    const bool sameText = from == 0 && charsRemoved == 0 && charsAdded == doc->characterCount()
            && heights.size() == doc->blockCount();
    if (sameText) {
        if (sameLaidOut)
            return;
        estimateAnew();
    } else {
        const int first = std::clamp(doc->findBlock(from).blockNumber(), 0, int(heights.size()));
        // Paragraphs after a change inside the document are numbered anew.
        clearLines(first, from + charsAdded < doc->characterCount() - 1);
        if (first == 0)
            widest = 0;
        heights.truncate(first);
        paragraphs.resize(first);
        refineFrom = std::min(refineFrom, first);
        if (!sameLaidOut)
            estimateAnew();
        for (QTextBlock block = doc->findBlockByNumber(first); block.isValid();
             block = block.next()) {
            const int length = block.length() - 1;
            paragraphs.push_back({quint32(length), false});
            heights.append(estimate(length));
        }
        changed = true;
    }
    tellViewOfChanges();
    emit update();
}

bool LogDocumentLayout::layOutExactly(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, heights.size() - 1);
    viewFirst = first;
    viewLast = last;
    QTextBlock block = document()->findBlockByNumber(first);
    for (int number = first; number <= last && block.isValid(); ++number, block = block.next())
        linesOf(block, number);
    dropLinesFarFromView();
    const bool heightsChanged = changed;
    tellViewOfChanges();
    return heightsChanged;
}

bool LogDocumentLayout::refine(QDeadlineTimer deadline)
{
    QTextBlock block = document()->findBlockByNumber(refineFrom);
    bool expired = false;
    // At least one paragraph is laid out whatever the deadline.
    for (int visited = 1; !expired && refineFrom < heights.size() && block.isValid();
         ++refineFrom, block = block.next(), ++visited) {
        if (needsRefining(refineFrom)) {
            if (keepingAllLines)
                linesOf(block, refineFrom);
            else
                setExactHeight(refineFrom, measure(block));
        } else if (visited % clockEvery != 0) {
            continue;
        }
        expired = deadline.hasExpired();
    }
    tellViewOfChanges();
    return refineFrom < heights.size();
}

void LogDocumentLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (heights.size() == 0)
        return;
    QScopedValueRollback<bool> painting(paintingOrAnswering, true);
    // Like Qt's layout, nothing is drawn into the margins beside the text.
    const QSizeF size = documentSize();
    const QRectF page(margin(), 0, size.width() - 2 * margin(), size.height());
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
        QTextLayout *layout = linesOf(block, number);
        const int start = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection &selection : context.selections) {
            const int selectionStart = selection.cursor.selectionStart() - start;
            const int selectionEnd = selection.cursor.selectionEnd() - start;
            if (selectionStart < length && selectionEnd > 0 && selectionEnd > selectionStart)
                selections.append(
                        {selectionStart, selectionEnd - selectionStart, selection.format});
        }
        layout->draw(painter, QPointF(), selections, clip);
        if (context.cursorPosition >= start && context.cursorPosition < start + length)
            layout->drawCursor(painter, QPointF(), context.cursorPosition - start);
    }
    painter->setPen(pen);
    dropLinesFarFromView();
    tellViewOfChanges();
}

int LogDocumentLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (heights.size() == 0)
        return -1;
    const QTextBlock block = document()->findBlockByNumber(blockAt(point.y()));
    const QTextLayout *layout = linesToAnswer(block);
    const QPointF local = point - layout->position();

    // As Qt's layout: above or below the text is its start or its end, and an exact hit must
    // fall on a line's text.
    int position = block.position();
    bool onText = false;
    if (local.y() > heights.at(block.blockNumber())) {
        position += block.length() - 1;
    } else if (local.y() >= 0) {
        int offset = 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF rect = line.naturalTextRect();
            if (rect.top() > local.y()) {
                offset = std::min(offset, line.textStart());
            } else if (rect.bottom() <= local.y()) {
                offset = std::max(offset, line.textStart() + line.textLength());
            } else {
                onText = rect.left() <= local.x() && rect.right() >= local.x();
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
    return std::clamp(position, 0, document()->characterCount() - 1);
}

int LogDocumentLayout::pageCount() const
{
    return 1;
}

QSizeF LogDocumentLayout::documentSize() const
{
    const qreal page = document()->pageSize().width();
    return QSizeF(std::max(page, widest + 2 * margin()), heights.total() + 2 * margin());
}

QRectF LogDocumentLayout::frameBoundingRect(QTextFrame *frame) const
{
    Q_UNUSED(frame);
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF LogDocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid() || block.blockNumber() >= heights.size())
        return QRectF();
    const QTextLayout *layout = linesToAnswer(block);
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(layout->position());
    return rect;
}

QString LogDocumentLayout::checkInvariants() const
{
    const QTextDocument *doc = document();
    const int count = doc->pageSize().isNull() ? 0 : doc->blockCount();
    if (heights.size() != count || int(paragraphs.size()) != count)
        return QStringLiteral("%1 heights and %2 paragraphs for %3 paragraphs")
                .arg(heights.size())
                .arg(paragraphs.size())
                .arg(count);
    if (count == 0)
        return QString();
    const LaidOutFor now = present();
    if (now.width != laidOut.width || now.margin != laidOut.margin
        || now.wrapMode != laidOut.wrapMode || !(now.font == laidOut.font))
        return QStringLiteral("the heights were laid out for another width, margin or font");
    if (!keepingAllLines && withLines.size() > maximumKeptLines)
        return QStringLiteral("%1 paragraphs keep their lines").arg(withLines.size());
    if (refineFrom < 0 || refineFrom > count)
        return QStringLiteral("refining goes on from %1 of %2").arg(refineFrom).arg(count);
    // A layout of its own measures, so that checking changes nothing.
    LogDocumentLayout measurer(const_cast<QTextDocument *>(doc));
    measurer.setPaintDevice(paintDevice());
    qreal widestLine = 0;
    int number = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next(), ++number) {
        const Paragraph &paragraph = paragraphs[number];
        const auto broken = [&](const QString &rule) {
            return QStringLiteral("paragraph %1: %2").arg(number).arg(rule);
        };
        if (int(paragraph.length) != block.length() - 1)
            return broken(QStringLiteral("its length is %1, not %2")
                                  .arg(paragraph.length)
                                  .arg(block.length() - 1));
        const qreal height = paragraph.exact ? measurer.measure(block) : estimate(paragraph.length);
        if (heights.at(number) != height)
            return broken(
                    QStringLiteral("its height is %1, not %2").arg(heights.at(number)).arg(height));
        const QTextLayout *layout = block.layout();
        const bool hasLines = withLines.count(number) > 0;
        if (hasLines != (layout->lineCount() > 0))
            return broken(hasLines ? QStringLiteral("it is kept with lines, but has none")
                                   : QStringLiteral("it has lines, but is not kept with them"));
        if (hasLines && !paragraph.exact)
            return broken(QStringLiteral("it has lines, but is not exact"));
        if (hasLines && layout->position() != QPointF(margin(), blockTop(number)))
            return broken(QStringLiteral("its lines stand elsewhere"));
        if (number < refineFrom && needsRefining(number))
            return broken(QStringLiteral("it needs refining, before %1").arg(refineFrom));
        for (int line = 0; line < layout->lineCount(); ++line)
            widestLine = std::max(widestLine, layout->lineAt(line).naturalTextWidth());
    }
    if (widest < widestLine)
        return QStringLiteral("the widest line is %1 wide, not %2").arg(widestLine).arg(widest);
    return QString();
}
