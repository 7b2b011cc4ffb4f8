/*
 * Holds the log's document layout to Qt's own by giving both the same text and comparing block
 * rectangles, document size, hit tests and painted pixels. A DocumentPair keeps the two documents
 * alike in width and wrapping, and the tests fill it with append() before they compare. Where a
 * large insertion or a new width or font is involved, the log's document has to be drawn before
 * compareGeometry(), because drawing is what turns estimated heights into exact ones.
 */
#include "logdocumentlayout.h"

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

    QTextDocument log;
    // The initializer takes the address of log, so this member has to stay declared after it. The
    // constructor hands the layout over to the document, so nothing here deletes it.
    LogDocumentLayout *layout = new LogDocumentLayout(&log);
    QTextDocument qt;
};

DocumentPair::DocumentPair(qreal width)
{
    // Set before any option or text, so the log document never works with the default layout. The
    // other document is left alone and so creates Qt's own.
    log.setDocumentLayout(layout);
    for (QTextDocument *document : both()) {
        QTextOption option = document->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document->setDefaultTextOption(option);
        document->setUndoRedoEnabled(false);
        // A height of -1 means no page breaks: the document is one page as tall as its text, and
        // the width alone decides the wrapping.
        document->setPageSize(QSizeF(width, -1));
    }
}

void DocumentPair::append(const QStringList &lines)
{
    for (QTextDocument *document : both()) {
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        QString text;
        for (const QString &line : lines) {
            // The separator goes before a line, not after it, so no empty block trails the text.
            // Appending "a" and "b" gives two blocks in an empty document and adds two to a filled
            // one.
            if (!text.isEmpty() || !document->isEmpty())
                text += QChar::ParagraphSeparator;
            text += line;
        }
        // One call for the whole batch, so the layout is told of a single change.
        // largeChangeIsExactOnceSeen() depends on its 2000 lines arriving that way.
        end.insertText(text, QTextCharFormat());
    }
}

// Each case expects the log's layout to give what Qt's own gives.
class tst_LogDocumentLayout : public QObject
{
    Q_OBJECT

private slots:
    void sameAsQtLayout_data();
    void sameAsQtLayout();
    void largeChangeIsExactOnceSeen();
    void appendsKeepEarlierHeights();

private:
    static QImage render(QTextDocument *document, int selectionStart, int selectionEnd);
    static void compareGeometry(DocumentPair &documents);
};

// Paints the document on white, with the selected characters in yellow on dark blue. Some tests
// pass 0, 0 and drop the image: they want only the effect that drawing has on the layout's
// estimates.
QImage tst_LogDocumentLayout::render(QTextDocument *document, int selectionStart, int selectionEnd)
{
    const QSize size = document->documentLayout()->documentSize().toSize();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    // The clip spans the whole size reported above, as if all of the document were in view.
    context.clip = QRectF(QPointF(0, 0), size);
    QAbstractTextDocumentLayout::Selection selection;
    selection.cursor = QTextCursor(document);
    selection.cursor.setPosition(selectionStart);
    selection.cursor.setPosition(selectionEnd, QTextCursor::KeepAnchor);
    selection.format.setBackground(Qt::darkBlue);
    selection.format.setForeground(Qt::yellow);
    context.selections.append(selection);
    document->documentLayout()->draw(&painter, context);
    return image;
}

// A failed comparison returns from this function but not from the test that called it, which runs
// on already marked as failed.
void tst_LogDocumentLayout::compareGeometry(DocumentPair &documents)
{
    QTextDocument *log = &documents.log;
    QTextDocument *qt = &documents.qt;
    QCOMPARE(log->blockCount(), qt->blockCount());
    // The block counts were found equal above, so b needs no check of its own.
    for (QTextBlock a = log->begin(), b = qt->begin(); a.isValid(); a = a.next(), b = b.next())
        QCOMPARE(log->documentLayout()->blockBoundingRect(a),
                 qt->documentLayout()->blockBoundingRect(b));
    const QSizeF size = qt->documentLayout()->documentSize();
    QCOMPARE(log->documentLayout()->documentSize(), size);
    // Some thousand rows of points, a few on every line of a small document. Lines lie on whole
    // pixels, and the points a quarter pixel off them, where both layouts round alike.
    const qreal step = std::floor(std::max(3.0, size.height() / 1000)) + 0.5;
    // With a height of 500 the step is 3.5, giving rows at -5.25, -1.75, 1.75 and so on; with
    // 10000 it is 10.5. The range begins before the document and ends past it, so misses are
    // compared too.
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

void tst_LogDocumentLayout::sameAsQtLayout_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qreal>("width");

    const QString stamp = QStringLiteral("2024-03-15 18:45:09 New content in Local: ");
    QTest::newRow("short lines") << QStringList{stamp + "a", stamp + "b", stamp + "c"} << 560.0;
    QTest::newRow("wrapping at words")
            << QStringList{stamp + QStringLiteral("need help on the gate ").repeated(12), "x"}
            << 300.0;
    // Without a space in 400 letters there is no word boundary to break at, which leaves the
    // "anywhere" half of the wrap mode to decide.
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
    // For a row of one line this list is empty, and the insertion adds nothing.
    documents.append(lines.mid(1));
    QCOMPARE(documents.log.toPlainText(), documents.qt.toPlainText());
    compareGeometry(documents);

    // characterCount() includes the final block separator, so end is the last cursor position. The
    // selection leaves text unselected on both sides: for an end of 30 it runs from 10 to 29.
    const int end = documents.qt.characterCount() - 1;
    QCOMPARE(render(&documents.log, end / 3, end - 1), render(&documents.qt, end / 3, end - 1));
}

void tst_LogDocumentLayout::largeChangeIsExactOnceSeen()
{
    QStringList lines;
    for (int i = 0; i < 2000; ++i)
        lines.append(QStringLiteral("line %1 ").arg(i).repeated(1 + i % 7));
    DocumentPair documents(320);
    documents.append(lines);
    LogDocumentLayout *layout = documents.layout;
    // Of the blocks that come in one change, the last exactChange are measured and those before
    // them only estimated.
    QCOMPARE(layout->estimatedBlockCount(), 2000 - LogDocumentLayout::exactChange);
    // The newest lines, the ones the view shows, have their true heights at once.
    for (QTextBlock a = documents.log.lastBlock(), b = documents.qt.lastBlock();
         a.blockNumber() >= 2000 - LogDocumentLayout::exactChange;
         a = a.previous(), b = b.previous())
        QCOMPARE(layout->blockBoundingRect(a).height(),
                 documents.qt.documentLayout()->blockBoundingRect(b).height());

    // So far only heights could be compared, since the position of a block still rested on the
    // estimated heights above it. Once drawn, nothing is estimated and the full geometry has to
    // match.
    render(&documents.log, 0, 0);
    QCOMPARE(layout->estimatedBlockCount(), 0);
    compareGeometry(documents);
}

void tst_LogDocumentLayout::appendsKeepEarlierHeights()
{
    DocumentPair documents(300);
    for (int poll = 0; poll < 50; ++poll)
        documents.append({QStringLiteral("poll %1 ").arg(poll).repeated(poll % 9 + 1)});
    // Each append is a change of a single block, small enough to be measured at once, so no
    // drawing is needed before the comparison.
    QCOMPARE(documents.layout->estimatedBlockCount(), 0);
    compareGeometry(documents);

    // A new width or font makes every line wrap anew; they are exact again once drawn.
    for (QTextDocument *document : documents.both())
        document->setPageSize(QSizeF(180, -1));
    render(&documents.log, 0, 0);
    compareGeometry(documents);
    QFont font = documents.log.defaultFont();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    for (QTextDocument *document : documents.both())
        document->setDefaultFont(font);
    render(&documents.log, 0, 0);
    compareGeometry(documents);
}

QTEST_MAIN(tst_LogDocumentLayout)
#include "tst_logdocumentlayout.moc"
