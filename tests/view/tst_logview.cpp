// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "layoutrules.h"
#include "qtlogview.h"
#include "view/logbrowser.h"
#include "view/logdocumentlayout.h"
#include "view/logview.h"

#include <QtGui/qtguiglobal.h>
#if QT_CONFIG(accessibility)
#include <QAccessible>
#include <QAccessibleTextInterface>
#endif
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QWheelEvent>

// Lines of the lengths a log holds, most of which wrap once or twice in the views below: of narrow
// letters, wide ones and CJK, so that heights estimated from their lengths are often wrong.
static QStringList logLines(int count, int first = 0)
{
    static const QString words[] = {QStringLiteral("ill lit "), QStringLiteral("WWM MW "),
                                    QStringLiteral("\u65e5\u672c ")};
    QStringList lines;
    // first lets a later call go on with the numbering: logLines(5000) makes pilots 0 to 4999, and
    // logLines(1, 5000) then makes pilot 5000.
    for (int i = first; i < first + count; ++i) {
        lines.append(QStringLiteral("2024-03-15 18:45:09 New content in Local: Pilot %1 > ").arg(i)
                     + words[i % 3].repeated(i % 17));
    }
    return lines;
}

// The cast gives null for a document laid out by any other class, and the callers use the result
// unchecked, so pass only the log's view.
static LogDocumentLayout *layoutOf(QTextBrowser *view)
{
    return qobject_cast<LogDocumentLayout *>(view->document()->documentLayout());
}

// Positive notches scroll towards the start of the text, negative ones towards its end. The event
// goes to the middle of the viewport, with Ctrl among the modifiers when the view should zoom.
static void wheel(QTextBrowser *view, int notches, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *viewport = view->viewport();
    const QPointF position(viewport->width() / 2, viewport->height() / 2);
    // The pixel delta stays null, so only the angle counts, as with a plain mouse wheel: 2 notches
    // give 240.
    QWheelEvent event(position, viewport->mapToGlobal(position), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the event may live on the stack; what the view
    // posts in reply still needs processEvents.
    QApplication::sendEvent(viewport, &event);
}

// The place on screen of the character at a point of the viewport: where the user's eye is.
struct Marker
{
    // The members are initialised in the order they are declared, and top is read through cursor,
    // so cursor must stay declared before top.
    Marker(QTextBrowser *view, QPoint point)
        : view(view)
        , cursor(view->cursorForPosition(point))
        , top(view->cursorRect(cursor).top())
    { }
    // Positive when the text went down on screen: a row first at 10 and now at 70 gives 60. The
    // result also holds for a row that has left the viewport, where its top may be negative.
    int movedBy() const { return view->cursorRect(cursor).top() - top; }

    // Not owned: the view must outlive the marker.
    QTextBrowser *view;
    QTextCursor cursor;
    int top;
};

// Qt Test runs init before and cleanup after every data row as well as every plain case, so each
// starts with a new, empty log in a window of the same size. The cases drive that window with real
// events and, where Qt's behaviour is the measure, do the same to a plain QTextBrowser.
class tst_LogView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newLinesDropTheSelectionAndShowTheEnd_data();
    void newLinesDropTheSelectionAndShowTheEnd();
    void newestLineStaysInView_data();
    void newestLineStaysInView();
    void textStaysPutWhileHeightsBecomeExact();
    void wheelMovesTextByTheScrollAmount();
    void pageUpVisitsEveryRowOnce();
    void sameAsQtViewOnceExact();
    void selectionAsQtView_data();
    void selectionAsQtView();
    void copyAsQtView_data();
    void copyAsQtView();
    void accessibleTextAsQtView_data();
    void accessibleTextAsQtView();
    void pointerAndMenuLayOutNothingFarAway();

private:
    void showBoth();
    // Needed before anything that depends on the total height, such as the scroll bar's maximum,
    // is compared with Qt's view.
    void waitUntilRefined();
    // Appends to the log's view, or to Qt's.
    void append(QTextBrowser *view, const QStringList &lines);

    std::unique_ptr<QTextBrowser> log;
    // Made anew by init for the browser in log, so it is for use only between init and cleanup.
    LogView *logView = nullptr;
    // Null unless the case has called showBoth.
    std::unique_ptr<QTextBrowser> qt;
};

void tst_LogView::init()
{
    log = std::make_unique<LogBrowser>();
    logView = new LogView(log.get());
    log->resize(560, 260);
    log->show();
    // Until the window is exposed, the viewport may lack its final size, and the wrapping and
    // scroll range depend on that size.
    QVERIFY(QTest::qWaitForWindowExposed(log.get()));
}

void tst_LogView::cleanup()
{
    qt.reset();
    log.reset();
}

// Qt's own view of the same size beside the log's, for the cases where both must agree.
void tst_LogView::showBoth()
{
    // Called before any lines are appended, so that both views receive the same insertions. It
    // copies the log's size, as equal widths are what make the lines wrap alike.
    qt = std::make_unique<QTextBrowser>();
    qt->document()->setUndoRedoEnabled(false);
    qt->resize(log->size());
    qt->show();
    QVERIFY(QTest::qWaitForWindowExposed(qt.get()));
}

// Chosen by comparing pointers, so that a case can loop over both views with the same code.
void tst_LogView::append(QTextBrowser *view, const QStringList &lines)
{
    if (view == log.get())
        logView->append(lines);
    else
        QtLogView::append(view, lines);
}

void tst_LogView::waitUntilRefined()
{
    // The macro runs the event loop between its checks, and that is where refining gets its turns.
    // It gives up after 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(layoutOf(log.get())->isRefined(), 30000);
    // Delivers what the last refining step may have posted, so that callers read a settled view.
    QCoreApplication::processEvents();
}

void tst_LogView::newLinesDropTheSelectionAndShowTheEnd_data()
{
    // The large read is big enough for the layout to estimate most of its heights, so the end must
    // be found without exact ones.
    QTest::addColumn<int>("arriving");
    QTest::newRow("one line") << 1;
    QTest::newRow("a large read") << 5000;
}

void tst_LogView::newLinesDropTheSelectionAndShowTheEnd()
{
    QFETCH(int, arriving);

    // One append for each line, and enough of them to overflow a view 260 pixels high; the check
    // of the maximum below relies on that.
    for (int i = 0; i < 200; ++i)
        logView->append({QStringLiteral("line %1").arg(i)});
    // The user scrolls up and selects something, then new lines arrive.
    QScrollBar *scrollBar = log->verticalScrollBar();
    QVERIFY(scrollBar->maximum() > 0);
    scrollBar->setValue(0);
    QTextCursor selection(log->document());
    // The cursor starts at position 0, so this selects three whole lines, up to the start of the
    // fourth.
    selection.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 3);
    log->setTextCursor(selection);
    QVERIFY(log->textCursor().hasSelection());

    const QStringList lines = logLines(arriving);
    logView->append(lines);
    QVERIFY(!log->textCursor().hasSelection());
    // characterCount includes the final paragraph separator, so the last place a cursor can stand
    // is one less.
    QCOMPARE(log->textCursor().position(), log->document()->characterCount() - 1);
    QVERIFY(scrollBar->value() > 0);
    // Checked before and after painting: the first shows that append scrolled to the end, the
    // second that exact heights found while drawing did not push the line out.
    QVERIFY(log->viewport()->rect().contains(log->cursorRect()));
    // Drawing lays out what is on screen; the newest line stays in view.
    log->viewport()->repaint();
    QCoreApplication::processEvents();
    QVERIFY(log->viewport()->rect().contains(log->cursorRect()));
    // Also shows that append leaves no empty paragraph after the newest line.
    QCOMPARE(log->document()->lastBlock().text(), lines.last());
    QVERIFY_LAYOUT_RULES(layoutOf(log.get()));
}

void tst_LogView::newestLineStaysInView_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("narrower") << "narrower";
    QTest::newRow("wider") << "wider";
    QTest::newRow("lower") << "lower";
    QTest::newRow("zoom in") << "zoom in";
    QTest::newRow("zoom out") << "zoom out";
}

void tst_LogView::newestLineStaysInView()
{
    QFETCH(QString, change);

    // Most of a large read is estimated when the view changes. The user had scrolled up, and a
    // new line took the view back to the end.
    logView->append(logLines(5000));
    QCoreApplication::processEvents();
    // Leaves the end, so that the append below has to bring the view back rather than find it
    // there already.
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    logView->append(logLines(1, 5000));
    QCoreApplication::processEvents();
    QVERIFY(log->viewport()->rect().contains(log->cursorRect()));
    // Any name other than these three falls through to the zoom: two notches in or one out, with
    // Ctrl held.
    if (change == "narrower")
        log->resize(400, log->height());
    else if (change == "wider")
        log->resize(900, log->height());
    else if (change == "lower")
        log->resize(log->width(), 150);
    else
        wheel(log.get(), change == "zoom in" ? 2 : -1, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // The cursor stands at the end of the newest line, so its whole rectangle being inside the
    // viewport means the end of that line is visible.
    QVERIFY2(log->viewport()->rect().contains(log->cursorRect()),
             qPrintable(QStringLiteral("cursor at %1, view %2 high")
                                .arg(log->cursorRect().top())
                                .arg(log->viewport()->height())));
    QVERIFY_LAYOUT_RULES(layoutOf(log.get()));
    // And as the rest becomes exact.
    waitUntilRefined();
    QVERIFY(log->viewport()->rect().contains(log->cursorRect()));
    QVERIFY_LAYOUT_RULES(layoutOf(log.get()));
}

void tst_LogView::textStaysPutWhileHeightsBecomeExact()
{
    logView->append(logLines(5000));
    QScrollBar *bar = log->verticalScrollBar();
    // From the middle, thousands of estimated paragraphs lie above the view, and a change in their
    // heights would push the text if the scroll bar did not make up for it.
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    // Were refining done already, the loop below would not run and the case would prove nothing.
    QVERIFY(!layoutOf(log.get())->isRefined());
    const Marker marker(log.get(), QPoint(40, 100));
    const int value = bar->value();
    // Each wait lets events run for 20 ms and so refining go on. Comparing after every wait
    // catches a jump that a later step would undo.
    while (!layoutOf(log.get())->isRefined()) {
        QTest::qWait(20);
        QCOMPARE(marker.movedBy(), 0);
    }
    // The scroll bar moved instead, by what the heights above the view changed.
    QVERIFY(bar->value() != value);
    QCOMPARE(marker.movedBy(), 0);
    QVERIFY_LAYOUT_RULES(layoutOf(log.get()));
}

void tst_LogView::wheelMovesTextByTheScrollAmount()
{
    logView->append(logLines(5000));
    QScrollBar *bar = log->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    // In pixels: with 3 lines a notch and a single step of 20, the text must move by 60.
    const int notch = QApplication::wheelScrollLines() * bar->singleStep();
    // Four notches up and one down, eight times over, make 24 net notches up from the middle. The
    // steps must stay clear of both ends, where a notch would be cut short.
    for (int i = 0; i < 40; ++i) {
        // A new marker for each notch, near the top edge, because scrolling up brings in
        // paragraphs from above whose heights may just have become exact.
        const Marker marker(log.get(), QPoint(40, 10));
        const bool up = i % 5 != 4;
        wheel(log.get(), up ? 1 : -1);
        QCoreApplication::processEvents();
        QCOMPARE(marker.movedBy(), up ? notch : -notch);
    }
}

void tst_LogView::pageUpVisitsEveryRowOnce()
{
    logView->append(logLines(3000));
    QCoreApplication::processEvents();
    QScrollBar *bar = log->verticalScrollBar();
    log->setFocus();
    // The row at the top goes to the bottom edge: the next page begins right above it.
    for (int page = 0; page < 30; ++page) {
        // Taken at y 0, the top row. After the key it must stand exactly one page step lower, so
        // no row is skipped or shown twice.
        const Marker marker(log.get(), QPoint(40, 0));
        QTest::keyClick(log.get(), Qt::Key_PageUp);
        QCoreApplication::processEvents();
        QCOMPARE(marker.movedBy(), bar->pageStep());
    }
    // Back down over the same text: thirty steps up and thirty down cancel out, so the walk ends
    // where it began, at the end of the log.
    for (int page = 0; page < 30; ++page) {
        const Marker marker(log.get(), QPoint(40, 0));
        QTest::keyClick(log.get(), Qt::Key_PageDown);
        QCoreApplication::processEvents();
        QCOMPARE(marker.movedBy(), -bar->pageStep());
    }
    QVERIFY_LAYOUT_RULES(layoutOf(log.get()));
}

void tst_LogView::sameAsQtViewOnceExact()
{
    showBoth();
    const QStringList lines = logLines(600);
    // Both views get the same two insertions, a single line and then the rest, so any difference
    // comes from the layout and not from how the text arrived.
    for (QTextBrowser *view : {log.get(), qt.get()}) {
        append(view, lines.mid(0, 1));
        append(view, lines.mid(1));
    }
    waitUntilRefined();
    // Equal maxima at equal viewport heights mean equal document heights; the positions set below
    // are derived from them.
    QCOMPARE(log->verticalScrollBar()->maximum(), qt->verticalScrollBar()->maximum());
    for (const qreal at : {1.0, 0.5, 0.0}) {
        for (QTextBrowser *view : {log.get(), qt.get()})
            view->verticalScrollBar()->setValue(int(view->verticalScrollBar()->maximum() * at));
        QCoreApplication::processEvents();
        // Compares pixels, so glyph positions, wrapping and the scroll offset must all agree.
        QCOMPARE(log->viewport()->grab().toImage(), qt->viewport()->grab().toImage());
        // The grid also covers points beyond the ends of lines, where the view must choose the
        // nearest position.
        for (int y = 0; y < log->viewport()->height(); y += 7) {
            for (int x = 0; x < log->viewport()->width(); x += 23)
                QCOMPARE(log->cursorForPosition(QPoint(x, y)).position(),
                         qt->cursorForPosition(QPoint(x, y)).position());
        }
    }
}

void tst_LogView::selectionAsQtView_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("drag") << "drag";
    QTest::newRow("double-click") << "double-click";
    QTest::newRow("triple-click") << "triple-click";
    QTest::newRow("shift-click") << "shift-click";
    QTest::newRow("Select All, Ctrl+C") << "select all";
}

void tst_LogView::selectionAsQtView()
{
    QFETCH(QString, gesture);

    showBoth();
    const QStringList lines = logLines(300);
    for (QTextBrowser *view : {log.get(), qt.get()})
        append(view, lines);
    waitUntilRefined();
    QStringList selected;
    for (QTextBrowser *view : {log.get(), qt.get()}) {
        // Both views land on the same text only because refining is done and their maxima agree.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
        QWidget *viewport = view->viewport();
        const QPoint from(60, 40);
        const QPoint to(300, 180);
        if (gesture == "drag") {
            QTest::mousePress(viewport, Qt::LeftButton, {}, from);
            // The drag passes through (180, 110) on its way from (60, 40) to (300, 180), so the
            // selection grows in more than one step.
            QTest::mouseMove(viewport, (from + to) / 2);
            QTest::mouseMove(viewport, to);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        } else if (gesture == "double-click") {
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, from);
        } else if (gesture == "triple-click") {
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, from);
            // A click 10 ms after a double-click falls within the double-click interval, so the
            // view takes it as the third click and selects the paragraph.
            QTest::mouseClick(viewport, Qt::LeftButton, {}, from, 10);
        } else if (gesture == "shift-click") {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, from);
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, to);
        } else {
            view->setFocus();
            QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
            // Checked inside the loop because the second view's copy replaces the first's on the
            // shared clipboard.
            QCOMPARE(QApplication::clipboard()->text(),
                     view->textCursor().selection().toPlainText());
        }
        selected.append(view->textCursor().selectedText());
        // Two empty selections would compare equal, so each must hold something.
        QVERIFY(!selected.last().isEmpty());
    }
    QVERIFY_LAYOUT_RULES(layoutOf(log.get()));
    QCOMPARE(selected.first(), selected.last());
}

void tst_LogView::copyAsQtView_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    // "keys" copies the selection set from start and length, "select all" replaces it with Ctrl+A
    // first, and "menu" triggers the actions of the context menu.
    QTest::addColumn<QString>("how");

    // Positions in a log of 3000 lines of about 100 characters; -1 is up to the end.
    QTest::newRow("part of a line, Ctrl+C") << 70 << 20 << "keys";
    QTest::newRow("across lines, Ctrl+C") << 1000 << 5000 << "keys";
    QTest::newRow("a large part, Ctrl+C") << 12345 << 200000 << "keys";
    QTest::newRow("the end, with the menu") << 250000 << -1 << "menu";
    QTest::newRow("Select All with the menu, Copy with the menu") << 0 << -1 << "menu";
    QTest::newRow("Ctrl+A, Ctrl+C") << 0 << -1 << "select all";
}

// What goes to the clipboard is plain text, the very text that Qt's view copies, also where
// separators, marks, non-breaking spaces and other scripts stand; it is made when asked for, of
// what was selected then.
void tst_LogView::copyAsQtView()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, how);

    showBoth();
    QStringList lines = logLines(3000);
    for (int i = 0; i < lines.size(); i += 7) {
        lines[i] += QStringLiteral(" a\u00a0b\u2028c\td \uFEFF\uFFFC\uFDD0\uFDD1 <b>x</b> &amp; "
                                   "\u05e9\u05dc\u05d5\u05dd \U0001F680 \u00e9t\u00e9");
    }
    for (QTextBrowser *view : {log.get(), qt.get()})
        append(view, lines);
    QStringList copied;
    for (QTextBrowser *view : {log.get(), qt.get()}) {
        view->setFocus();
        QTextCursor selection(view->document());
        selection.setPosition(start);
        // A start of 70 with length 20 selects positions 70 to 90; a negative length selects up to
        // the last cursor position.
        selection.setPosition(length < 0 ? view->document()->characterCount() - 1 : start + length,
                              QTextCursor::KeepAnchor);
        view->setTextCursor(selection);
        // Without this, a copy that did nothing would leave the other view's text on the
        // clipboard, and the final comparison would pass.
        QApplication::clipboard()->clear();
        if (how == "keys") {
            QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        } else if (how == "select all") {
            QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        } else {
            // The menu is never shown; its actions are found by object name and triggered
            // directly. The caller owns it, hence the unique_ptr.
            std::unique_ptr<QMenu> menu(view->createStandardContextMenu());
            // Only the Select All row of the menu cases starts at 0; the other keeps the selection
            // set above.
            if (start == 0)
                menu->findChild<QAction *>(QStringLiteral("select-all"))->trigger();
            menu->findChild<QAction *>(QStringLiteral("edit-copy"))->trigger();
        }
        if (view == log.get()) {
            // Asked of the log alone, as Qt's own view also offers rich text.
            QCOMPARE(QApplication::clipboard()->mimeData()->formats(),
                     QStringList{QStringLiteral("text/plain")});
            // The log grows before anyone pastes.
            logView->append(logLines(10, 3000));
        }
        // For the log this is read after the append, which dropped the selection and added lines,
        // so the text must still be that of the moment of copying.
        copied.append(QApplication::clipboard()->text());
        QVERIFY(!copied.last().isEmpty());
    }
    QCOMPARE(copied.first(), copied.last());
}

void tst_LogView::accessibleTextAsQtView_data()
{
    QTest::addColumn<bool>("keepAllLines");
    QTest::newRow("text on screen") << false;
    // As while an assistive technology is active.
    QTest::newRow("all text") << true;
}

void tst_LogView::accessibleTextAsQtView()
{
#if !QT_CONFIG(accessibility)
    QSKIP("this Qt is built without accessibility: no assistive technology can read the log");
#else
    QFETCH(bool, keepAllLines);

    showBoth();
    // Set before the lines arrive, so that it holds for everything laid out from then on.
    if (keepAllLines)
        layoutOf(log.get())->keepAllLines();
    const QStringList lines = logLines(400);
    for (QTextBrowser *view : {log.get(), qt.get()})
        append(view, lines);
    waitUntilRefined();
    for (QTextBrowser *view : {log.get(), qt.get()}) {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 3);
        QTextCursor selection(view->document());
        // Both ends lie on screen, so setting the cursor gives the view no reason to scroll; the
        // comparison of the scroll bars below confirms it.
        selection.setPosition(view->cursorForPosition(QPoint(50, 30)).position());
        selection.setPosition(view->cursorForPosition(QPoint(200, 90)).position(),
                              QTextCursor::KeepAnchor);
        view->setTextCursor(selection);
    }
    QCoreApplication::processEvents();
    QCOMPARE(log->verticalScrollBar()->value(), qt->verticalScrollBar()->value());

    // The interfaces belong to QAccessible, so they are not deleted here.
    QAccessibleTextInterface *a = QAccessible::queryAccessibleInterface(log.get())->textInterface();
    QAccessibleTextInterface *b = QAccessible::queryAccessibleInterface(qt.get())->textInterface();
    QVERIFY(a && b);
    QCOMPARE(a->characterCount(), b->characterCount());
    QCOMPARE(a->text(0, a->characterCount()), b->text(0, b->characterCount()));
    QCOMPARE(a->cursorPosition(), b->cursorPosition());
    QCOMPARE(a->selectionCount(), 1);
    int aStart, aEnd, bStart, bEnd;
    a->selection(0, &aStart, &aEnd);
    b->selection(0, &bStart, &bEnd);
    QCOMPARE(QList<int>({aStart, aEnd}), QList<int>({bStart, bEnd}));

    // Character rectangles come in screen coordinates, so the viewport is mapped to the screen as
    // well.
    const QRect screen(log->viewport()->mapToGlobal(QPoint(0, 0)), log->viewport()->size());
    int onScreen = 0;
    for (int offset = 0; offset < b->characterCount(); ++offset) {
        const QRect expected = b->characterRect(offset);
        // The two views stand at different places on the screen.
        const QRect rect = a->characterRect(offset).translated(
                qt->viewport()->mapToGlobal(QPoint()) - log->viewport()->mapToGlobal(QPoint()));
        // Unless all lines are kept, a paragraph off screen may have no lines to take a rectangle
        // from, so only characters on screen are compared.
        if (!keepAllLines && !screen.intersects(a->characterRect(offset)))
            continue;
        ++onScreen;
        // A plain comparison instead of QCOMPARE, so that the message can name the character.
        if (rect != expected)
            QFAIL(qPrintable(QStringLiteral("character %1 at %2,%3 %4x%5, not %6,%7 %8x%9")
                                     .arg(offset)
                                     .arg(rect.x())
                                     .arg(rect.y())
                                     .arg(rect.width())
                                     .arg(rect.height())
                                     .arg(expected.x())
                                     .arg(expected.y())
                                     .arg(expected.width())
                                     .arg(expected.height())));
    }
    // Guards against a run in which nearly every character was skipped and so nothing was
    // compared.
    QVERIFY(onScreen > 500);
    for (int y = 0; y < log->viewport()->height(); y += 5) {
        for (int x = 0; x < log->viewport()->width(); x += 11) {
            // The same viewport point is mapped through each view's own place on the screen, so
            // the offsets can be compared directly.
            QCOMPARE(a->offsetAtPoint(log->viewport()->mapToGlobal(QPoint(x, y))),
                     b->offsetAtPoint(qt->viewport()->mapToGlobal(QPoint(x, y))));
        }
    }
#endif
}

void tst_LogView::pointerAndMenuLayOutNothingFarAway()
{
    logView->append(logLines(20000));
    QCoreApplication::processEvents();
    // Counts paragraphs that hold lines at the moment; asking a block for its layout does not lay
    // it out, so counting does not change the result.
    const auto withLines = [this] {
        int count = 0;
        for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next())
            count += block.layout()->lineCount() > 0;
        return count;
    };
    const int before = withLines();
    QWindow *window = log->windowHandle();
    // The mouse events below go to the window, not the viewport, so that they take the route of
    // real ones; the point is therefore in the window's coordinates.
    const QPoint onText = log->viewport()->mapTo(log.get(), QPoint(30, 120));
    // Right after a new line, the pointer crosses the text, clicks and opens the menu there.
    logView->append(logLines(1, 20000));
    for (int i = 0; i < 5; ++i)
        QTest::mouseMove(window, onText + QPoint(10 * i, 0));
    QTest::mouseClick(window, Qt::LeftButton, {}, onText);
    // Queued before the right click, so that it runs as soon as events are handled and closes the
    // menu if one has opened. An open popup would go on taking the mouse input.
    QTimer::singleShot(0, [] {
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
    });
    QTest::mouseClick(window, Qt::RightButton, {}, onText);
    QCoreApplication::processEvents();
    // Leaves room for paragraphs near the view. Laying out everything above the pointer would add
    // thousands, as the view stands at the end of 20001 lines.
    QVERIFY2(withLines() < before + 200,
             qPrintable(QStringLiteral("%1 paragraphs laid out, %2 before")
                                .arg(withLines())
                                .arg(before)));
    QVERIFY_LAYOUT_RULES(layoutOf(log.get()));
}

// Makes a main with a QApplication, which the widgets need. The moc output is included after it
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_LogView)
#include "tst_logview.moc"
