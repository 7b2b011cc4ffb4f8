// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef LOGVIEW_H
#define LOGVIEW_H

#include <QObject>
#include <QStringList>
#include <QTimer>

QT_BEGIN_NAMESPACE
class QScrollBar;
class QTextBrowser;
class QTextDocument;
QT_END_NAMESPACE

class LogDocumentLayout;

// Makes a QTextBrowser the view of the activity log, a document laid out by LogDocumentLayout,
// and keeps what the user sees steady while that layout works: the paragraphs in and around the
// view are laid out before they are painted; as estimated heights become exact, the paragraph at
// the top of the view keeps its place, or, while the view shows the newest line, the end of the
// log keeps its; and the rest is laid out in small steps while the program is idle, with at most
// a quarter of a core, until the scroll bar tells the true length.
class LogView : public QObject
{
    Q_OBJECT

public:
    explicit LogView(QTextBrowser *view);

    // Appends the lines as paragraphs of plain text, in one insertion, and moves the view's cursor
    // to the end, which drops a selection and shows the newest line.
    void append(const QStringList &lines);
    // The same for paragraphs already joined by QChar::ParagraphSeparator.
    void append(const QString &paragraphs);
    // The same insertion into a document: the one place where lines become paragraphs.
    static void appendTo(QTextDocument *document, const QStringList &lines);
    // While held, nothing is laid out in the background, as while a large read comes in.
    void holdRefining(bool hold);

private:
    static void insertAtEnd(QTextDocument *document, const QString &paragraphs);
    void viewMoved(int value);
    void settle();
    void keepPlace();
    void refineLater();
    void refineWhileIdle();

    QTextBrowser *view = nullptr;
    QScrollBar *scrollBar = nullptr;
    LogDocumentLayout *layout = nullptr;
    QTimer refineTimer;
    // Where the view is: at some distance from the end of the log, or at some offset into the
    // paragraph at its top.
    bool followsEnd = true;
    qreal distanceFromEnd = 0;
    int topBlock = 0;
    qreal offsetInTopBlock = 0;
    bool keepingPlace = false;
    bool settling = false;
    bool refiningHeld = false;
};

#endif // LOGVIEW_H
