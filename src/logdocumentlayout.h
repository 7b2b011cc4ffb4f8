#ifndef LOGDOCUMENTLAYOUT_H
#define LOGDOCUMENTLAYOUT_H

#include <QAbstractTextDocumentLayout>

#include <memory>
#include <unordered_map>
#include <vector>

QT_BEGIN_NAMESPACE
class QTextLayout;
QT_END_NAMESPACE

// Lays out a document of plain paragraphs, such as the activity log, the way QTextDocumentLayout
// does, but only as far as it is seen. Qt's own layout shapes every paragraph as it arrives and
// keeps its lines for good: a read of 100,000 lines freezes the window for seconds, each line
// holds about 900 bytes, and a resize relays out the whole log at once. Here, a paragraph's height
// is worked out exactly when it arrives in a small change, and estimated from its length when it
// is one of many; it is laid out exactly once it is drawn, hit or asked for. Only the paragraphs
// on screen keep their lines.
class LogDocumentLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT

public:
    explicit LogDocumentLayout(QTextDocument *document);
    ~LogDocumentLayout() override;

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // The number of paragraphs whose height is an estimate so far.
    int estimatedBlockCount() const;

    // A change of at most this many paragraphs is laid out exactly at once; of a larger one, only
    // its last paragraphs are.
    static constexpr int exactChange = 300;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Paragraph heights with their running sums (a Fenwick tree), so that finding the top of a
    // paragraph, or the paragraph at some height, and changing one height all take log n.
    class Heights
    {
    public:
        void truncate(int count);
        void append(qreal height);
        // Replaces all heights at once, in linear time.
        void assign(const std::vector<qreal> &all);
        void set(int index, qreal height);
        qreal at(int index) const { return values[index]; }
        qreal sumBefore(int index) const;
        qreal total() const { return sumBefore(size()); }
        // The paragraph that covers y, measured from the top of the first; a y on the border
        // between two belongs to the upper one. Clamped to the first and the last.
        int indexAt(qreal y) const;
        int size() const { return int(values.size()); }

    private:
        std::vector<qreal> values;
        std::vector<qreal> tree;
    };

    qreal margin() const;
    qreal lineWidth() const;
    QTextOption textOption(const QTextBlock &block) const;
    qreal layOut(QTextLayout *layout, const QTextBlock &block) const;
    std::unique_ptr<QTextLayout> newLayout(const QTextBlock &block) const;
    qreal measure(const QTextBlock &block) const;
    qreal estimate(int length) const;
    void forgetFrom(int first);
    void wrapAnew(int count);
    // A layout of the paragraph for drawing and hit tests, kept while it is likely on screen.
    QTextLayout *drawnLayout(const QTextBlock &block) const;
    void setExactHeight(int number, qreal height) const;
    void sizeMayHaveChanged() const;

    mutable Heights heights;
    // Whether each height was laid out rather than estimated.
    mutable std::vector<bool> exact;
    // The characters of each paragraph, so that a new width or font needs no walk through the
    // document.
    std::vector<int> lengths;
    // Paragraphs whose own layout Qt's cursor code had laid out; their lines are dropped at the
    // next change, since the cursor has moved on or they wrap anew.
    mutable std::vector<int> ownLayouts;
    qreal charWidth = 0;
    qreal lineHeight = 0;
    mutable std::unordered_map<int, std::unique_ptr<QTextLayout>> shown;
    mutable bool sizeChangePending = false;
    // The widest line laid out, which can be wider than the page when it cannot be broken.
    mutable qreal widest = 0;
    qreal laidOutWidth = -1;
};

#endif // LOGDOCUMENTLAYOUT_H
