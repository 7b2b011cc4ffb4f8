// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "layoutrules.h"
#include "view/logdocumentlayout.h"
#include "view/logview.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

// The same text in two documents, one laid out by the log's layout and one by Qt's own, at the
// width and with the wrapping that the log view gives its document.
struct DocumentPair
{
    explicit DocumentPair(qreal width);
    // Appends the lines to both documents, in one insertion each, as the log does.
    void append(const QStringList &lines);
    QList<QTextDocument *> both() { return {&log, &qt}; }
    void refineAll();

    QTextDocument log;
    LogDocumentLayout *layout = new LogDocumentLayout(&log);
    QTextDocument qt;
};

DocumentPair::DocumentPair(qreal width)
{
    log.setDocumentLayout(layout);
    for (QTextDocument *document : both()) {
        QTextOption option = document->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document->setDefaultTextOption(option);
        document->setUndoRedoEnabled(false);
        document->setPageSize(QSizeF(width, -1));
    }
}

void DocumentPair::append(const QStringList &lines)
{
    for (QTextDocument *document : both())
        LogView::appendTo(document, lines);
}

void DocumentPair::refineAll()
{
    while (layout->refine(QDeadlineTimer::Forever)) { }
}

// Numbered lines, each the number repeated up to longest times, so that they wrap to some rows.
static QStringList numberedLines(int count, int longest)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("line %1 ").arg(i).repeated(1 + i % longest));
    return lines;
}

static int exactCount(const LogDocumentLayout *layout)
{
    int count = 0;
    for (int number = 0; number < layout->blockCount(); ++number)
        count += layout->isExact(number);
    return count;
}

static int countWithLines(QTextDocument *document)
{
    int count = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        count += block.layout()->lineCount() > 0;
    return count;
}

// Each case expects the log's layout to give what Qt's own gives.
class tst_LogDocumentLayout : public QObject
{
    Q_OBJECT

private slots:
    void sameAsQtLayout_data();
    void sameAsQtLayout();
    void largeChangeIsEstimatedUntilSeenOrRefined();
    void newWidthOrFontWrapsAnew();
    void walkingThroughKeepsFewLines();
    void keepingAllLinesMatchesQtLayout();

private:
    // Draws the document's part in rect, or all of it as Qt's layout sizes it.
    static QImage render(QTextDocument *document, const QRect &rect, int selectionStart = 0,
                         int selectionEnd = 0);
    static QRect whole(DocumentPair &documents);
    static void compareGeometry(DocumentPair &documents);
    static void compareOwnLayouts(DocumentPair &documents, int first, int last);
};

QImage tst_LogDocumentLayout::render(QTextDocument *document, const QRect &rect, int selectionStart,
                                     int selectionEnd)
{
    QImage image(rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-rect.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = rect;
    if (selectionEnd > selectionStart) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(document);
        selection.cursor.setPosition(selectionStart);
        selection.cursor.setPosition(selectionEnd, QTextCursor::KeepAnchor);
        selection.format.setBackground(Qt::darkBlue);
        selection.format.setForeground(Qt::yellow);
        context.selections.append(selection);
    }
    document->documentLayout()->draw(&painter, context);
    return image;
}

QRect tst_LogDocumentLayout::whole(DocumentPair &documents)
{
    return QRect(QPoint(0, 0), documents.qt.documentLayout()->documentSize().toSize());
}

void tst_LogDocumentLayout::compareGeometry(DocumentPair &documents)
{
    QTextDocument *log = &documents.log;
    QTextDocument *qt = &documents.qt;
    QCOMPARE(log->blockCount(), qt->blockCount());
    for (QTextBlock a = log->begin(), b = qt->begin(); a.isValid(); a = a.next(), b = b.next())
        QCOMPARE(log->documentLayout()->blockBoundingRect(a),
                 qt->documentLayout()->blockBoundingRect(b));
    const QSizeF size = qt->documentLayout()->documentSize();
    QCOMPARE(log->documentLayout()->documentSize(), size);
    // Some thousand rows of points, a few on every line of a small document. Lines lie on whole
    // pixels, and the points a quarter pixel off them, where both layouts round alike.
    const qreal step = std::floor(std::max(3.0, size.height() / 1000)) + 0.5;
    for (qreal y = -5.25; y < size.height() + 10; y += step) {
        for (qreal x = -5; x < size.width() + 10; x += 7.25) {
            for (const Qt::HitTestAccuracy accuracy : {Qt::ExactHit, Qt::FuzzyHit}) {
                const int expected = qt->documentLayout()->hitTest(QPointF(x, y), accuracy);
                const int hit = log->documentLayout()->hitTest(QPointF(x, y), accuracy);
                if (hit != expected)
                    QFAIL(qPrintable(QStringLiteral("hit at %1,%2 (%3) is %4, not %5")
                                             .arg(x)
                                             .arg(y)
                                             .arg(accuracy)
                                             .arg(hit)
                                             .arg(expected)));
            }
        }
    }
}

// Qt's cursor, selection and accessibility code read a paragraph's own layout: its place and its
// lines must be the ones Qt's layout gives it.
void tst_LogDocumentLayout::compareOwnLayouts(DocumentPair &documents, int first, int last)
{
    for (int number = first; number <= last; ++number) {
        const QTextLayout *log = documents.log.findBlockByNumber(number).layout();
        const QTextLayout *qt = documents.qt.findBlockByNumber(number).layout();
        QCOMPARE(log->position(), qt->position());
        QCOMPARE(log->lineCount(), qt->lineCount());
        for (int line = 0; line < qt->lineCount(); ++line) {
            QCOMPARE(log->lineAt(line).rect(), qt->lineAt(line).rect());
            QCOMPARE(log->lineAt(line).textStart(), qt->lineAt(line).textStart());
        }
    }
}

void tst_LogDocumentLayout::sameAsQtLayout_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qreal>("width");

    const QString stamp = QStringLiteral("2024-03-15 18:45:09 New content in Local: ");
    QTest::newRow("short lines") << QStringList{stamp + "a", stamp + "b", stamp + "c"} << 560.0;
    QTest::newRow("wrapping at words")
            << QStringList{stamp + QStringLiteral("need help on the gate ").repeated(12), "x"}
            << 300.0;
    QTest::newRow("wrapping anywhere") << QStringList{QString(400, u'w'), stamp} << 250.0;
    QTest::newRow("empty lines") << QStringList{"", "a", "", ""} << 400.0;
    QTest::newRow("markup shown as typed")
            << QStringList{stamp + "<b>x up</b> <img src=\"a.png\"> &amp;"} << 200.0;
    QTest::newRow("right to left and mixed scripts")
            << QStringList{QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd ")
                                   .repeated(8),
                           QStringLiteral("Jita \u65e5\u672c\u8a9e \u0645\u0631\u062d\u0628\u0627 "
                                          "\u00e9t\u00e9 \U0001F680"),
                           QStringLiteral("\uFEFF[ 2024.03.15 18:45:09 ] Pilot > o7\ttab")}
            << 260.0;
    QTest::newRow("narrower than a character") << QStringList{"abc", "def ghi"} << 9.0;
}

void tst_LogDocumentLayout::sameAsQtLayout()
{
    QFETCH(QStringList, lines);
    QFETCH(qreal, width);

    DocumentPair documents(width);
    // Some lines arrive on their own and some together, as polls bring them.
    documents.append(lines.mid(0, 1));
    QVERIFY_LAYOUT_RULES(documents.layout);
    documents.append(lines.mid(1));
    QVERIFY_LAYOUT_RULES(documents.layout);
    QCOMPARE(documents.log.toPlainText(), documents.qt.toPlainText());
    // Drawn paragraphs are exact at once, and keep their lines where Qt's code looks for them.
    const int end = documents.qt.characterCount() - 1;
    const QRect all = whole(documents);
    QCOMPARE(render(&documents.log, all, end / 3, end - 1),
             render(&documents.qt, all, end / 3, end - 1));
    QVERIFY_LAYOUT_RULES(documents.layout);
    compareOwnLayouts(documents, 0, documents.qt.blockCount() - 1);
    compareGeometry(documents);
    QVERIFY_LAYOUT_RULES(documents.layout);
}

void tst_LogDocumentLayout::largeChangeIsEstimatedUntilSeenOrRefined()
{
    DocumentPair documents(320);
    documents.append(numberedLines(2000, 7));
    LogDocumentLayout *layout = documents.layout;
    // The cursor's paragraph, the last, is laid out as the cursor moves there.
    QCOMPARE(exactCount(layout), 1);
    QVERIFY_LAYOUT_RULES(layout);

    // What is drawn is exact, and so is what the view asks for.
    render(&documents.log, QRect(0, int(layout->blockTop(1000)), 320, 200));
    QVERIFY(layout->isExact(1000));
    QVERIFY(!layout->isExact(0));
    QVERIFY_LAYOUT_RULES(layout);
    const QTextBlock last = documents.log.lastBlock();
    QCOMPARE(layout->blockBoundingRect(last).height(),
             documents.qt.documentLayout()->blockBoundingRect(documents.qt.lastBlock()).height());
    QVERIFY(layout->isExact(last.blockNumber()));
    QVERIFY_LAYOUT_RULES(layout);

    // Refining goes on from where it stopped, at least one paragraph at a time.
    QVERIFY(layout->refine(QDeadlineTimer(0)));
    QVERIFY(layout->isExact(0));
    QVERIFY(!layout->isRefined());
    QVERIFY_LAYOUT_RULES(layout);
    documents.refineAll();
    QVERIFY(layout->isRefined());
    QVERIFY_LAYOUT_RULES(layout);
    QCOMPARE(exactCount(layout), 2000);
    compareGeometry(documents);
}

void tst_LogDocumentLayout::newWidthOrFontWrapsAnew()
{
    DocumentPair documents(300);
    for (int poll = 0; poll < 50; ++poll) {
        documents.append({QStringLiteral("poll %1 ").arg(poll).repeated(poll % 9 + 1)});
        QVERIFY_LAYOUT_RULES(documents.layout);
    }
    documents.refineAll();
    QVERIFY_LAYOUT_RULES(documents.layout);
    compareGeometry(documents);

    for (QTextDocument *document : documents.both())
        document->setPageSize(QSizeF(180, -1));
    QVERIFY(!documents.layout->isRefined());
    QVERIFY_LAYOUT_RULES(documents.layout);
    documents.refineAll();
    compareGeometry(documents);
    QVERIFY_LAYOUT_RULES(documents.layout);

    QFont font = documents.log.defaultFont();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    for (QTextDocument *document : documents.both())
        document->setDefaultFont(font);
    QVERIFY_LAYOUT_RULES(documents.layout);
    documents.refineAll();
    compareGeometry(documents);
    render(&documents.log, whole(documents));
    QVERIFY_LAYOUT_RULES(documents.layout);
    compareOwnLayouts(documents, 0, 49);
}

void tst_LogDocumentLayout::walkingThroughKeepsFewLines()
{
    DocumentPair documents(400);
    documents.append(numberedLines(5000, 1));
    // The rules are checked every so many steps, as each check lays out every paragraph. The
    // height grows as paragraphs are laid out, wherever the font is taller than estimated.
    for (int top = 0, step = 0; top < documents.layout->documentSize().height();
         top += 200, ++step) {
        render(&documents.log, QRect(0, top, 400, 200));
        if (step % 25 == 0)
            QVERIFY_LAYOUT_RULES(documents.layout);
    }
    QVERIFY_LAYOUT_RULES(documents.layout);
    // Every paragraph was drawn once, but only those near the last view keep their lines.
    QVERIFY2(countWithLines(&documents.log) < 2500,
             qPrintable(QString::number(countWithLines(&documents.log))));
    QVERIFY(documents.log.lastBlock().layout()->lineCount() > 0);
}

void tst_LogDocumentLayout::keepingAllLinesMatchesQtLayout()
{
    DocumentPair documents(260);
    documents.append(numberedLines(3000, 5));
    documents.layout->keepAllLines();
    QVERIFY_LAYOUT_RULES(documents.layout);
    documents.refineAll();
    QVERIFY_LAYOUT_RULES(documents.layout);
    QCOMPARE(countWithLines(&documents.log), 3000);
    documents.qt.documentLayout()->blockBoundingRect(documents.qt.lastBlock());
    compareOwnLayouts(documents, 0, 2999);
}

QTEST_MAIN(tst_LogDocumentLayout)
#include "tst_logdocumentlayout.moc"
