// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef LOGBROWSER_H
#define LOGBROWSER_H

#include <QTextBrowser>

// The activity log's view, as the form makes it: a QTextBrowser whose selection is copied,
// dragged and offered as the X11 selection as plain text only, worked out when a program asks for
// it and not kept. Qt's own view would build the selection as a document fragment at once, and its
// HTML, Markdown and OpenDocument forms when asked, which takes seconds and hundreds of megabytes
// in a log of a million lines.
//
// The text is the one Qt's view gives as plain text. It declares no Q_OBJECT of its own, so that to
// the meta-object system, and so to everything that looks for it by class, it is the form's
// QTextBrowser.
class LogBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

protected:
    QMimeData *createMimeDataFromSelection() const override;
};

#endif // LOGBROWSER_H
