// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "view/logview.h"
#include "view/logdocumentlayout.h"

#include <QtGui/qtguiglobal.h>
#if QT_CONFIG(accessibility)
#include <QAccessible>
#endif
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

// Each idle step lays out for this long, then leaves three times as long to everything else, so
// that refining takes at most a quarter of a core and input, painting and polls come first.
static constexpr int refineStepMs = 8;
static constexpr int refineRestMs = 3 * refineStepMs;

LogView::LogView(QTextBrowser *view)
    : QObject(view)
    , view(view)
    , scrollBar(view->verticalScrollBar())
{
    // The log is plain text without links, so nothing needs to look for links under the pointer,
    // behind the Tab key or at a context menu, which Qt does by walking the whole document. The
    // menu is the standard one; made without a position, it looks for no link.
    view->setTextInteractionFlags(Qt::TextSelectableByMouse);
    view->viewport()->setMouseTracking(false);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [view](const QPoint &position) {
        QMenu *menu = view->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(view->viewport()->mapToGlobal(position));
    });
    QTextDocument *document = view->document();
    // The log is read-only, so an undo history would only hold every line a second time.
    document->setUndoRedoEnabled(false);
    layout = new LogDocumentLayout(document);
    document->setDocumentLayout(layout);

    // Qt calls slots in the order they were connected, and QTextEdit connected its own to the
    // scroll bar and the layout when it was made and given the document, before these: so these
    // see the scroll range already adjusted. That order is QTextEdit's, not its API.
    connect(scrollBar, &QScrollBar::valueChanged, this, &LogView::viewMoved);
    connect(scrollBar, &QScrollBar::rangeChanged, this, &LogView::settle);
    connect(layout, &LogDocumentLayout::documentSizeChanged, this, &LogView::settle);
    refineTimer.setSingleShot(true);
    refineTimer.setInterval(refineRestMs);
    connect(&refineTimer, &QTimer::timeout, this, &LogView::refineWhileIdle);
}

void LogView::append(const QStringList &lines)
{
    append(lines.join(QChar::ParagraphSeparator));
}

void LogView::append(const QString &paragraphs)
{
    insertAtEnd(view->document(), paragraphs);
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::End, QTextCursor::MoveAnchor, 1);
    view->setTextCursor(cursor);
}

void LogView::appendTo(QTextDocument *document, const QStringList &lines)
{
    insertAtEnd(document, lines.join(QChar::ParagraphSeparator));
}

// Chat lines come from other players: inserted as plain text, markup in them is shown as typed
// and never rendered or allowed to load resources. One insertion for all lines lays them out once
// instead of once per line.
void LogView::insertAtEnd(QTextDocument *document, const QString &paragraphs)
{
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    end.insertText(document->isEmpty() ? paragraphs : QChar::ParagraphSeparator + paragraphs,
                   QTextCharFormat());
}

// The user scrolled, or the view went to the newest line: that is the place to keep from now on.
void LogView::viewMoved(int value)
{
    if (keepingPlace)
        return;
    if (layout->blockCount() > 0) {
        const int last = layout->blockCount() - 1;
        const qreal end = layout->blockTop(last) + layout->blockHeight(last);
        const qreal bottom = value + view->viewport()->height();
        // The view scrolls the newest line to its bottom edge, which a QRect puts a pixel early.
        followsEnd = bottom + 1 >= end;
        distanceFromEnd = end - bottom;
        // The paragraph that the view's first row of pixels shows.
        topBlock = layout->blockAt(value + 0.5);
        offsetInTopBlock = value - layout->blockTop(topBlock);
    }
    settle();
}

// Moves the view back to its place after heights changed.
void LogView::keepPlace()
{
    const int count = layout->blockCount();
    if (count == 0)
        return;
    qreal place = 0;
    if (followsEnd) {
        const qreal end = layout->blockTop(count - 1) + layout->blockHeight(count - 1);
        place = end - view->viewport()->height() - distanceFromEnd;
    } else {
        topBlock = std::min(topBlock, count - 1);
        place = layout->blockTop(topBlock)
                + std::min(offsetInTopBlock, std::max(qreal(0), layout->blockHeight(topBlock) - 1));
    }
    const int value = int(std::lround(place));
    if (value == scrollBar->value())
        return;
    QScopedValueRollback<bool> guard(keepingPlace, true);
    scrollBar->setValue(value);
    // The view shifts its pixels by the change of value, but the text moved along with it.
    view->viewport()->update();
}

// Lays out what the view is about to show and keeps the view's place; each pass can move the
// paragraphs in view as heights above become exact, so the next looks again.
void LogView::settle()
{
    if (settling)
        return;
    QScopedValueRollback<bool> guard(settling, true);
#if QT_CONFIG(accessibility)
    // An assistive technology reads characters' places straight from the paragraphs' layouts,
    // anywhere in the log.
    if (QAccessible::isActive())
        layout->keepAllLines();
#endif
    for (int pass = 0; pass < 3; ++pass) {
        keepPlace();
        const int page = view->viewport()->height();
        const int top = scrollBar->value();
        // A page on either side, so that a wheel notch or Page Up lands on laid-out text.
        if (!layout->layOutExactly(layout->blockAt(top - page), layout->blockAt(top + 2 * page)))
            break;
    }
    keepPlace();
    refineLater();
}

void LogView::holdRefining(bool hold)
{
    refiningHeld = hold;
    if (hold)
        refineTimer.stop();
    else
        refineLater();
}

void LogView::refineLater()
{
    if (!refiningHeld && !layout->isRefined() && !refineTimer.isActive())
        refineTimer.start();
}

void LogView::refineWhileIdle()
{
    layout->refine(QDeadlineTimer(refineStepMs));
    refineLater();
}
