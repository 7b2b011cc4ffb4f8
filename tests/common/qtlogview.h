// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef QTLOGVIEW_H
#define QTLOGVIEW_H

#include <QStringList>

QT_BEGIN_NAMESPACE
class QTextBrowser;
QT_END_NAMESPACE

// Qt's own view of a log, with Qt's own layout, that the log's view is held against: lines are
// appended as the log appends them, and the cursor goes to the end after them.
namespace QtLogView {

void append(QTextBrowser *view, const QStringList &lines);

} // namespace QtLogView

#endif // QTLOGVIEW_H
