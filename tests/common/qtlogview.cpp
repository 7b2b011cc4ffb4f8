// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "qtlogview.h"
#include "view/logview.h"

#include <QTextBrowser>
#include <QTextCursor>

namespace QtLogView {

// Appends lines straight to the browser's document, then moves the cursor and sets it back, since
// textCursor() hands out a copy.
void append(QTextBrowser *view, const QStringList &lines)
{
    LogView::appendTo(view->document(), lines);
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::End);
    view->setTextCursor(cursor);
}

} // namespace QtLogView
