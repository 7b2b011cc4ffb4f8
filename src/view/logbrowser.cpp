// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "view/logbrowser.h"

#include <QMimeData>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Past this many characters the document's own text, taken at once, is quicker to cut the
// selection from than the selection gathered piece by piece.
constexpr int wholeTextBeyond = 1 << 16;

// A selection of the log as plain text, made each time it is asked for. The log only grows at its
// end, so the selection's positions keep naming the text that was selected.
class SelectionMimeData : public QMimeData
{
public:
    SelectionMimeData(QTextDocument *document, int start, int end)
        : document(document)
        , start(start)
        , end(end)
    { }

    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString &mimeType) const override
    {
        return mimeType == QLatin1String("text/plain");
    }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (!document || mimeType != QLatin1String("text/plain"))
            return QVariant();
        const QString text = plainText();
        if (type.id() == QMetaType::QByteArray)
            return text.toUtf8();
        return text;
    }

private:
    QString plainText() const;

    QPointer<QTextDocument> document;
    int start;
    int end;
};

// The text between the positions as QTextDocument::toPlainText gives it, which is what Qt's view
// copies: paragraph and line separators, and the marks of frames, become line feeds, and
// non-breaking spaces become blanks.
QString SelectionMimeData::plainText() const
{
    QString text;
    if (end - start > wholeTextBeyond) {
        text = document->toRawText();
        text.truncate(end);
        text.remove(0, start);
    } else {
        QTextCursor cursor(document);
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        text = cursor.selectedText();
    }
    for (QChar &c : text) {
        switch (c.unicode()) {
        case 0xfdd0: // QTextBeginningOfFrame
        case 0xfdd1: // QTextEndOfFrame
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = u'\n';
            break;
        case QChar::Nbsp:
            c = u' ';
            break;
        default:
            break;
        }
    }
    return text;
}

} // namespace

QMimeData *LogBrowser::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    return new SelectionMimeData(document(), cursor.selectionStart(), cursor.selectionEnd());
}
