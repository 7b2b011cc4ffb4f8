#include "logdocumentlayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

// Far more paragraphs than a screen shows; past this, the drawn layouts are made afresh.
static constexpr size_t maximumDrawnLayouts = 1000;

void LogDocumentLayout::Heights::truncate(int count)
{
    // A node of the tree sums only heights at or before its own index, so the first nodes stay
    // valid.
    values.resize(count);
    tree.resize(count);
}

void LogDocumentLayout::Heights::append(qreal height)
{
    const int node = size() + 1;
    const int covered = node & -node;
    const qreal before = sumBefore(node - 1) - sumBefore(node - covered);
    values.push_back(height);
    tree.push_back(height + before);
}

void LogDocumentLayout::Heights::assign(const std::vector<qreal> &all)
{
    values = all;
    tree = all;
    for (int node = 1; node <= size(); ++node) {
        const int parent = node + (node & -node);
        if (parent <= size())
            tree[parent - 1] += tree[node - 1];
    }
}

void LogDocumentLayout::Heights::set(int index, qreal height)
{
    const qreal delta = height - values[index];
    values[index] = height;
    for (int node = index + 1; node <= size(); node += node & -node)
        tree[node - 1] += delta;
}

qreal LogDocumentLayout::Heights::sumBefore(int index) const
{
    qreal sum = 0;
    for (int node = index; node > 0; node -= node & -node)
        sum += tree[node - 1];
    return sum;
}

int LogDocumentLayout::Heights::indexAt(qreal y) const
{
    int below = 0;
    int step = 1;
    while (step * 2 <= size())
        step *= 2;
    for (; step > 0; step /= 2) {
        if (below + step <= size() && tree[below + step - 1] < y) {
            below += step;
            y -= tree[below - 1];
        }
    }
    return std::min(below, size() - 1);
}

LogDocumentLayout::LogDocumentLayout(QTextDocument *document)
    : QAbstractTextDocumentLayout(document)
{ }

LogDocumentLayout::~LogDocumentLayout() = default;

int LogDocumentLayout::estimatedBlockCount() const
{
    return int(std::count(exact.cbegin(), exact.cend(), false));
}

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

// A layout of the paragraph's text and formats of its own, which leaves the paragraph's layout
// (and its memory) alone.
std::unique_ptr<QTextLayout> LogDocumentLayout::newLayout(const QTextBlock &block) const
{
    auto layout
            = std::make_unique<QTextLayout>(block.text(), document()->defaultFont(), paintDevice());
    layout->setFormats(block.textFormats());
    return layout;
}

qreal LogDocumentLayout::measure(const QTextBlock &block) const
{
    return layOut(newLayout(block).get(), block);
}

QTextLayout *LogDocumentLayout::drawnLayout(const QTextBlock &block) const
{
    const int number = block.blockNumber();
    const auto known = shown.find(number);
    if (known != shown.end())
        return known->second.get();
    if (shown.size() >= maximumDrawnLayouts)
        shown.clear();
    std::unique_ptr<QTextLayout> layout = newLayout(block);
    setExactHeight(number, layOut(layout.get(), block));
    return shown.emplace(number, std::move(layout)).first->second.get();
}

void LogDocumentLayout::setExactHeight(int number, qreal height) const
{
    exact[number] = true;
    if (heights.at(number) != height) {
        heights.set(number, height);
        sizeMayHaveChanged();
    }
}

// Heights change while the view paints or asks for a paragraph; it hears of it once, afterwards.
void LogDocumentLayout::sizeMayHaveChanged() const
{
    if (sizeChangePending)
        return;
    sizeChangePending = true;
    auto *self = const_cast<LogDocumentLayout *>(this);
    QMetaObject::invokeMethod(
            self,
            [self] {
                self->sizeChangePending = false;
                emit self->documentSizeChanged(self->documentSize());
                emit self->update();
            },
            Qt::QueuedConnection);
}

qreal LogDocumentLayout::estimate(int length) const
{
    const qreal width = lineWidth();
    const qreal lines = width > 0 ? std::max(qreal(1), std::ceil(length * charWidth / width)) : 1;
    return lines * lineHeight;
}

// Forgets the paragraphs from first on, whose text has changed.
void LogDocumentLayout::forgetFrom(int first)
{
    if (first == 0)
        widest = 0;
    heights.truncate(first);
    exact.resize(first);
    lengths.resize(first);
    for (auto it = shown.begin(); it != shown.end();)
        it = it->first >= first ? shown.erase(it) : std::next(it);
}

// The first count paragraphs wrap anew, for a new width or font: estimated from their lengths,
// but for the last ones, which the view is likely to show.
void LogDocumentLayout::wrapAnew(int count)
{
    shown.clear();
    widest = 0;
    const QTextDocument *doc = document();
    std::vector<qreal> front(count);
    const int exactFrom = std::max(0, count - exactChange);
    for (int number = 0; number < exactFrom; ++number)
        front[number] = estimate(lengths[number]);
    QTextBlock block = doc->findBlockByNumber(exactFrom);
    for (int number = exactFrom; number < count; ++number, block = block.next())
        front[number] = measure(block);
    heights.assign(front);
    std::fill(exact.begin(), exact.begin() + exactFrom, false);
    std::fill(exact.begin() + exactFrom, exact.begin() + count, true);
}

void LogDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    const QTextDocument *doc = document();
    // Without a page size there is nothing to lay out, as with Qt's own layout.
    if (doc->pageSize().isNull()) {
        forgetFrom(0);
        emit documentSizeChanged(documentSize());
        return;
    }
    // A new page size or font announces itself as a change of the whole document.
    const bool sameText = from == 0 && charsRemoved == 0 && charsAdded == doc->characterCount()
            && heights.size() == doc->blockCount();
    const int first = sameText
            ? heights.size()
            : std::min(std::max(0, doc->findBlock(from).blockNumber()), heights.size());
    forgetFrom(first);
    for (const int number : std::as_const(ownLayouts))
        doc->findBlockByNumber(number).clearLayout();
    ownLayouts.clear();

    const QFontMetricsF metrics(doc->defaultFont(), paintDevice());
    charWidth = metrics.averageCharWidth();
    lineHeight = std::ceil(metrics.ascent() + metrics.descent());
    if (sameText || lineWidth() != laidOutWidth) {
        laidOutWidth = lineWidth();
        wrapAnew(first);
    }

    const int exactFrom = std::max(first, doc->blockCount() - exactChange);
    int number = first;
    for (QTextBlock block = doc->findBlockByNumber(first); block.isValid();
         block = block.next(), ++number) {
        lengths.push_back(block.length() - 1);
        const bool measured = number >= exactFrom;
        heights.append(measured ? measure(block) : estimate(lengths.back()));
        exact.push_back(measured);
    }
    emit documentSizeChanged(documentSize());
    emit update();
}

void LogDocumentLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (heights.size() == 0)
        return;
    const qreal left = margin();
    // Like Qt's layout, nothing is drawn into the margins beside the text.
    const QSizeF size = documentSize();
    const QRectF page(left, 0, size.width() - 2 * left, size.height());
    const QRectF clip = context.clip.isValid() ? context.clip & page : page;
    int number = heights.indexAt(clip.top() - left);
    const QPen pen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    for (QTextBlock block = document()->findBlockByNumber(number);
         block.isValid() && number < heights.size(); block = block.next(), ++number) {
        const qreal top = left + heights.sumBefore(number);
        if (top > clip.bottom())
            break;
        QTextLayout *layout = drawnLayout(block);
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
        layout->draw(painter, QPointF(left, top), selections, clip);
        if (context.cursorPosition >= start && context.cursorPosition < start + length)
            layout->drawCursor(painter, QPointF(left, top), context.cursorPosition - start);
    }
    painter->setPen(pen);
}

int LogDocumentLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (heights.size() == 0)
        return -1;
    const qreal left = margin();
    const int number = heights.indexAt(point.y() - left);
    const QTextBlock block = document()->findBlockByNumber(number);
    const QTextLayout *layout = drawnLayout(block);
    const QPointF local = point - QPointF(left, left + heights.sumBefore(number));

    // As Qt's layout: above or below the text is its start or its end, and an exact hit must
    // fall on a line's text.
    int position = block.position();
    bool onText = false;
    if (local.y() > heights.at(number)) {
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
    const int number = block.blockNumber();
    QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0) {
        setExactHeight(number, layOut(layout, block));
        ownLayouts.push_back(number);
    }
    layout->setPosition(QPointF(margin(), margin() + heights.sumBefore(number)));
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(layout->position());
    return rect;
}
