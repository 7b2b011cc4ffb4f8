// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

// What a user meets in a long activity log: how long the window stays frozen, and how much
// memory it takes on, for each thing a user does with the log, and for a large read.
#include "interactions.h"
#include "benchtools.h"
#include "logs/chatlogtext.h"
#include "mainwindow.h"
#include "qtlogview.h"
#include "view/logdocumentlayout.h"
#include "view/logview.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWheelEvent>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {

// A shown log and the way its lines arrive.
struct Subject
{
    // The window whose handle gets the mouse and key events. For Qt's own view it is the same
    // widget as log. Neither pointer owns its widget, so both widgets must outlive the subject.
    QWidget *top = nullptr;
    QTextBrowser *log = nullptr;
    // For the activity log this appends to the file and polls; for Qt's view it inserts the line
    // directly. The measuring code needn't know which.
    std::function<void()> addLine;
};

QPoint inWindow(const Subject &subject, qreal x, qreal y)
{
    // x and y are fractions of the viewport, so 0.1 in a viewport 800 wide is 80 pixels from its
    // left edge. They are worked out at each call and follow a resize.
    const QWidget *viewport = subject.log->viewport();
    return viewport->mapTo(subject.top,
                           QPoint(int(viewport->width() * x), int(viewport->height() * y)));
}

// Mouse events as the window system delivers them, each on its own, with time stamps a quick
// hand would give them, so that a press soon after a click on the same spot is a double-click.
void mouse(const Subject &subject, QEvent::Type type, Qt::MouseButton button, QPoint position)
{
    // The buttons held are kept between calls and shared by all subjects. Each press in a list of
    // steps therefore needs its release, or later moves would go out as drags.
    static Qt::MouseButtons buttons;
    static int timestamp = 0;
    timestamp += 30;
    // Updated before the event is sent, because an event tells the state after the change: a press
    // includes its button, a release no longer does.
    if (type == QEvent::MouseButtonPress)
        buttons |= button;
    else if (type == QEvent::MouseButtonRelease)
        buttons &= ~button;
    QWindow *window = subject.top->windowHandle();
    // A move names no button as changed, but buttons still tells what is held, and that is what
    // makes it a drag.
    qt_handleMouseEvent(window, position, window->mapToGlobal(position), buttons,
                        type == QEvent::MouseMove ? Qt::NoButton : button, type, Qt::NoModifier,
                        timestamp);
    if (type == QEvent::MouseButtonRelease && buttons == Qt::NoButton)
        timestamp += 1000;
}

void wheel(const Subject &subject, int notches, Qt::KeyboardModifiers modifiers)
{
    // One notch is 120 units, positive for up. The event goes straight to the viewport at its
    // middle, and with Control held it stands for a zoom.
    QWidget *viewport = subject.log->viewport();
    const QPointF position(viewport->width() / 2, viewport->height() / 2);
    QWheelEvent event(position, viewport->mapToGlobal(position), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

QRect scrollBarThumb(const QScrollBar *bar)
{
    // The option is filled by hand since a scroll bar's own initStyleOption() is protected. The
    // style works out the thumb from the range, the position and the page step, so leaving one out
    // would give a wrong rectangle. The result is in the bar's own coordinates.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        bar);
}

using Step = std::function<void(const Subject &)>;

// Makes seven steps: a press on the thumb, five moves and a release. The fraction is a place along
// the height of the bar where the pointer ends, 0 at the top and 1 at the bottom, not a value of
// the scroll range.
QList<Step> dragScrollBar(qreal fraction)
{
    // Where the thumb was when the drag began, shared by its steps.
    const auto start = std::make_shared<QPoint>();
    // Height less one keeps a fraction of 1.0 on the bar's last pixel; a bar 501 high with 0.33
    // gives 165.
    const auto to = [fraction](const Subject &s) {
        const QScrollBar *bar = s.log->verticalScrollBar();
        return bar->mapTo(s.top, QPoint(bar->width() / 2, int((bar->height() - 1) * fraction)));
    };
    // The thumb's place is known only when the drag runs, as the list is made once and used for
    // each subject. The press writes it, and the moves read it through the shared pointer, which
    // copies of the steps hold too.
    QList<Step> steps{[start](const Subject &s) {
        const QScrollBar *bar = s.log->verticalScrollBar();
        *start = bar->mapTo(s.top, scrollBarThumb(bar).center());
        mouse(s, QEvent::MouseButtonPress, Qt::LeftButton, *start);
    }};
    for (int step = 1; step <= 5; ++step) {
        steps.append([to, start, step](const Subject &s) {
            // Fifths of the way: from 100 to 200 the moves go to 120, 140, 160, 180 and 200. The
            // target is asked for at each move. Multiplying before dividing keeps rounding errors
            // from adding up.
            mouse(s, QEvent::MouseMove, Qt::NoButton, *start + (to(s) - *start) * step / 5);
        });
    }
    steps.append([to](const Subject &s) {
        mouse(s, QEvent::MouseButtonRelease, Qt::LeftButton, to(s));
    });
    return steps;
}

Step key(QEvent::Type type, Qt::Key key)
{
    // Makes one half of a key stroke, so that press and release are measured as steps of their
    // own. The key goes to the window, which hands it to the widget with the focus; that is why
    // the focus is set first.
    return [type, key](const Subject &s) {
        s.log->setFocus();
        if (type == QEvent::KeyPress)
            QTest::keyPress(s.top->windowHandle(), key);
        else
            QTest::keyRelease(s.top->windowHandle(), key);
    };
}

Step click(QEvent::Type type, Qt::MouseButton button)
{
    // Press and release use the same point, so the pair is a click and not a short drag that
    // selects text.
    return [type, button](const Subject &s) {
        mouse(s, type, button, inWindow(s, 0.1, 0.4));
    };
}

struct Interaction
{
    const char *name;
    // Measured together: the figure kept is the longest stall over all of them.
    QList<Step> steps;
    // What brings the log to where the interaction begins, not measured.
    QList<Step> before = {};
};

QList<Step> hover()
{
    // Ten moves along the middle height with no button held, from 5 % to 32 % of the width.
    QList<Step> steps;
    for (int i = 0; i < 10; ++i) {
        steps.append([i](const Subject &s) {
            mouse(s, QEvent::MouseMove, Qt::NoButton, inWindow(s, 0.05 + i * 0.03, 0.5));
        });
    }
    return steps;
}

const QList<Interaction> &interactions()
{
    using T = QEvent::Type;
    // Made once and kept, so the order is fixed. The figures are stored in this order and matched
    // to the names by index when the table is printed.
    static const QList<Interaction> all = {
            {"hover over the text", hover()},
            {"click",
             {click(T::MouseButtonPress, Qt::LeftButton),
              click(T::MouseButtonRelease, Qt::LeftButton)}},
            {"double-click",
             {click(T::MouseButtonPress, Qt::LeftButton),
              click(T::MouseButtonRelease, Qt::LeftButton),
              click(T::MouseButtonPress, Qt::LeftButton),
              click(T::MouseButtonRelease, Qt::LeftButton)}},
            {"context menu",
             {[](const Subject &s) {
                  // Set before the press, so that it can close the menu even if the menu runs an
                  // event loop of its own and the press does not return until then. With no popup
                  // open it does nothing.
                  QTimer::singleShot(50, [] {
                      if (QWidget *menu = QApplication::activePopupWidget())
                          menu->close();
                  });
                  mouse(s, T::MouseButtonPress, Qt::RightButton, inWindow(s, 0.1, 0.4));
              },
              click(T::MouseButtonRelease, Qt::RightButton)}},
            {"wheel notch up, then down",
             {[](const Subject &s) { wheel(s, 1, Qt::NoModifier); },
              [](const Subject &s) {
                  wheel(s, -1, Qt::NoModifier);
              }}},
            {"wheel notch up, then down, mid-log",
             {[](const Subject &s) { wheel(s, 1, Qt::NoModifier); },
              [](const Subject &s) {
                  // The list that follows these two steps is run first and not measured: it drags
                  // the thumb half way down the bar, so that the wheel turns in the middle of the
                  // log.
                  wheel(s, -1, Qt::NoModifier);
              }},
             dragScrollBar(0.5)},
            {"Page Up, then Page Down",
             {key(T::KeyPress, Qt::Key_PageUp), key(T::KeyRelease, Qt::Key_PageUp),
              key(T::KeyPress, Qt::Key_PageDown), key(T::KeyRelease, Qt::Key_PageDown)}},
            {"scroll-bar drag to a third", dragScrollBar(0.33)},
            {"scroll-bar drag to the end", dragScrollBar(1.0)},
            {"resize narrower, then back",
             {[](const Subject &s) { s.top->resize(s.top->width() - 160, s.top->height()); },
              [](const Subject &s) {
                  // Gives back the 160 pixels taken before, so the interactions after this one
                  // meet the same width and line wrapping. The zoom below is undone in the same
                  // way.
                  s.top->resize(s.top->width() + 160, s.top->height());
              }}},
            {"zoom in, then out (Ctrl+wheel)",
             {[](const Subject &s) { wheel(s, 1, Qt::ControlModifier); },
              [](const Subject &s) {
                  wheel(s, -1, Qt::ControlModifier);
              }}},
            {"focus in and out (Tab)",
             {[](const Subject &s) { s.log->setFocus(); },
              [](const Subject &s) { QTest::keyClick(s.top->windowHandle(), Qt::Key_Tab); },
              [](const Subject &s) {
                  // Tab took the focus away from the log; Backtab goes one step back in the tab
                  // order.
                  QTest::keyClick(s.top->windowHandle(), Qt::Key_Backtab);
              }}},
    };
    return all;
}

struct Figure
{
    double stallMs = 0;
    // The resident size after less the size before. It is negative when memory was given back
    // meanwhile.
    qint64 residentChangeKiB = 0;
};

QList<Figure> measureInteractions(const Subject &subject)
{
    StallMeter meter;
    QList<Figure> figures;
    for (const Interaction &interaction : interactions()) {
        // Every interaction comes right after a line arrived, as in a busy channel.
        subject.addLine();
        // Handles what the new line set off, so that its cost isn't counted in the first step. The
        // steps in before are followed by the same call for the same reason.
        QCoreApplication::processEvents();
        for (const Step &step : interaction.before) {
            step(subject);
            QCoreApplication::processEvents();
        }
        // Read after the preparation, so the change in memory is that of the measured steps alone.
        const qint64 before = residentKiB();
        Figure figure;
        QList<std::function<void()>> steps;
        // Each wrapper has its own copy of the step but only refers to the subject, which is
        // enough because measureSteps() has run them all before this function ends.
        for (const Step &step : interaction.steps)
            steps.append([&subject, step] { step(subject); });
        figure.stallMs = meter.measureSteps(steps);
        figure.residentChangeKiB = residentKiB() - before;
        figures.append(figure);
    }
    return figures;
}

LogDocumentLayout *layoutOf(QTextBrowser *log)
{
    // Null for a view that has another layout, such as Qt's own, so it is to be used for the
    // activity log only.
    return qobject_cast<LogDocumentLayout *>(log->document()->documentLayout());
}

// Lines as the log shows them, inserted into Qt's own view as the log inserts them.
void appendLines(QTextBrowser *view, int first, int count)
{
    QStringList lines;
    const QString prefix = QStringLiteral("2024-03-15 18:45:09 New content in Big: ");
    // The number i is in the text of each line, so no two lines are the same, while the pilots
    // repeat after 500.
    for (int i = first; i < first + count; ++i)
        lines.append(prefix
                     + QStringLiteral("\uFEFF[ 2024.03.15 18:45:09 ] Pilot %1 > x up in Jita, %2 "
                                      "hostiles on the gate, need help")
                               .arg(i % 500)
                               .arg(i));
    QtLogView::append(view, lines);
}

// Select All and Copy, then a paste that asks for the text, as a clipboard client does: the
// longest stall, and the resident size before, at its peak and after, in MiB.
struct CopyFigures
{
    double stallMs = 0;
    double beforeMiB = 0;
    double peakMiB = 0;
    double afterMiB = 0;
    // Stays 0 when no paste is asked for.
    qsizetype pastedBytes = 0;
};

CopyFigures measureCopy(const Subject &subject, bool paste)
{
    subject.addLine();
    QCoreApplication::processEvents();
    CopyFigures figures;
    // The size is read first and the peak reset after it, so the peak covers the copy and the
    // paste but not the line added before.
    figures.beforeMiB = residentKiB() / 1024.0;
    resetPeakResident();
    QList<std::function<void()>> steps;
    // Control+A and Control+C are separate steps, so selecting and copying can each show a stall.
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_C}) {
        steps.append([&subject, key] {
            subject.log->setFocus();
            QTest::keyClick(subject.top->windowHandle(), key, Qt::ControlModifier);
        });
    }
    if (paste) {
        // Reading the data is part of the measured step, so text that is only made when someone
        // asks for it is paid for here, in time and in peak memory.
        steps.append([&figures] {
            figures.pastedBytes = QApplication::clipboard()
                                          ->mimeData()
                                          ->data(QStringLiteral("text/plain"))
                                          .size();
        });
    }
    StallMeter meter;
    figures.stallMs = meter.measureSteps(steps);
    figures.peakMiB = peakResidentKiB() / 1024.0;
    figures.afterMiB = residentKiB() / 1024.0;
    return figures;
}

// The floor of logging the read: the same stamped lines, a thousand per insertion, inserted into a
// bare document that nothing lays out.
double insertionFloorMs(int lines)
{
    QTextDocument document;
    // An undo history would add time and memory for each insertion, and this is meant to be the
    // least an insertion can cost.
    document.setUndoRedoEnabled(false);
    double ms = 0;
    const QString prefix = QStringLiteral("2024-03-15 18:45:09 New content in Big: ");
    // The last round takes what is left: 2500 lines go in as 1000, 1000 and 500.
    for (int first = 0; first < lines; first += 1000) {
        QStringList stamped
                = ChatLogText::takeLines(clientLines(first, std::min(1000, lines - first)),
                                         ChatLogText::Encoding::Utf16LE, false)
                          .lines;
        for (QString &line : stamped)
            line.prepend(prefix);
        // Only the insertion is timed. Making the lines, decoding them and putting the prefix on
        // are done before the clock starts.
        ms += elapsedMs([&] { LogView::appendTo(&document, stamped); });
    }
    return ms;
}

} // namespace

// Each size gets a home directory, a log file and a window of its own, which are gone before the
// next size begins. The first read and the background layout are printed at once; the interactions
// and copies are kept, because their tables set all the sizes side by side.
void largeReadsAndInteractions(const QList<int> &sizes, int qtLayoutLimit)
{
    std::printf("\n%-38s %9s %9s %9s %9s %9s %9s %9s %7s\n", "large read in one write", "lines",
                "poll ms", "then ms", "all in ms", "peak MiB", "after MiB", "floor ms", "ratio");
    struct Results
    {
        int lines = 0;
        QList<Figure> log;
        QList<Figure> qt;
        // False for sizes above qtLayoutLimit; the tables then leave the places for Qt's view
        // blank and its other fields are not read.
        bool qtMeasured = false;
        CopyFigures logCopy;
        CopyFigures qtCopy;
    };
    QList<Results> results;
    for (const int lines : sizes) {
        QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        const QString path
                = makeDirectory(home.path(), 0) + QStringLiteral("/Big_20240315_184502_1.txt");
        if (!appendToFile(path, clientLog(QStringLiteral("Big"), lines)))
            qFatal("cannot write the big log");
        // Taken before the window exists and before the peak is reset, so the bare document adds
        // nothing to the peak of the read.
        const double floorMs = insertionFloorMs(lines);

        MainWindow window;
        showAt(window, 800, 600);
        monitor(window, QStringLiteral("Big"));
        QTextBrowser *log = activityLog(window);
        // Counted after monitor(), so lines already in the view are included. Added to these are
        // the lines at the start of the file and the chat lines; a number too high would make the
        // wait below never end.
        const int expected = log->document()->blockCount()
                + clientLogStartLines(QStringLiteral("Big")) + lines;
        StallMeter meter;
        resetPeakResident();
        QElapsedTimer delivery;
        double pollMs = 0;
        // The poll reads the whole file; the longest stall after it is the delivery's.
        const double stall = meter.measureUntil(
                [&] {
                    delivery.start();
                    poll(window);
                    pollMs = delivery.nsecsElapsed() / 1e6;
                    // Drops the stall of the poll itself, which pollMs holds already. If the poll
                    // took 300 ms and the longest freeze after it 12 ms, the meter gives 12.
                    meter.startOver();
                },
                [&] { return log->document()->blockCount() >= expected; });
        // Counted from the start of the poll, so it includes pollMs. The ratio in the row sets
        // this time against the bare insertion.
        const double allIn = delivery.nsecsElapsed() / 1e6;
        const double peak = peakResidentKiB() / 1024.0;
        const double after = residentKiB() / 1024.0;
        std::printf("%-38s %9d %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %7.2f\n",
                    "poll that reads it all", lines, pollMs, stall, allIn, peak, after, floorMs,
                    allIn / floorMs);

        // What laying out the rest in the background costs, until the scroll range is exact.
        const double cpuBefore = cpuMs();
        QElapsedTimer refining;
        refining.start();
        // Nothing is set off here: the layout goes on by itself while the event loop runs, and the
        // wait ends once it says it is refined.
        const double refineStall
                = meter.measureUntil([] {}, [&] { return layoutOf(log)->isRefined(); });
        const double refineCpu = cpuMs() - cpuBefore;
        // The percentage is processor time over time passed: 1500 ms of work in 2000 ms is 75 %.
        std::printf("%-38s %9d %9s %9.1f %9.0f %8.0f%%\n", "laying out the rest while idle", lines,
                    "", refineStall, refining.nsecsElapsed() / 1e6,
                    100 * refineCpu / (refining.nsecsElapsed() / 1e6));
        // Two seconds for what is left to finish before the idle time is counted. Over the 20 s
        // that follow, 20 ms of processor time show as 0.10 %.
        runEventLoop(2000);
        const double idleBefore = cpuMs();
        runEventLoop(20000);
        std::printf("%-38s %9d %9s %9s %9s %8.2f%%\n", "idle afterwards, 20 s", lines, "", "", "",
                    100 * (cpuMs() - idleBefore) / 20000);

        Results result;
        result.lines = lines;
        // Goes on from the last line number in the file. The subject refers to this variable, so
        // the count carries on from the interactions into the copy.
        int written = lines;
        const Subject subject{&window, log, [&] {
                                  appendToFile(path, clientLines(written++, 1));
                                  poll(window);
                              }};
        result.log = measureInteractions(subject);
        // Comes after the interactions, so the selection that Select All makes is not there while
        // they are measured.
        result.logCopy = measureCopy(subject, true);
        if (lines <= qtLayoutLimit) {
            QTextBrowser reference;
            // The same size as the log, so that both views wrap the lines at about the same width
            // and have comparable work.
            reference.resize(log->size());
            reference.show();
            if (!QTest::qWaitForWindowExposed(&reference))
                qFatal("the reference did not show");
            // Inserts whole thousands, so the sizes should be multiples of 1000 for Qt's view to
            // hold as many chat lines as the log.
            for (int first = 0; first < lines; first += 1000)
                appendLines(&reference, first, 1000);
            QCoreApplication::processEvents();
            int referenceWritten = lines;
            const Subject qtSubject{&reference, &reference, [&] {
                                        appendLines(&reference, referenceWritten++, 1);
                                    }};
            result.qt = measureInteractions(qtSubject);
            // Qt's view makes its HTML, Markdown and OpenDocument forms at the first paste, which
            // takes minutes here; only the copy itself is measured.
            result.qtCopy = measureCopy(qtSubject, false);
            result.qtMeasured = true;
        }
        results.append(result);
    }

    std::printf("\n%-38s", "longest stall ms / RSS change KiB");
    // as_const keeps the loop from detaching the list, which would copy it if it were shared.
    for (const Results &result : std::as_const(results))
        std::printf(" %9d %9s", result.lines, result.qtMeasured ? "Qt's" : "");
    std::printf("\n");
    // One row for each interaction and one group of columns for each size. The index i is good for
    // the names and for both lists of figures, since all follow the order of interactions().
    for (int i = 0; i < interactions().size(); ++i) {
        std::printf("%-38s", interactions().at(i).name);
        for (const Results &result : std::as_const(results)) {
            std::printf(" %5.1f/%-5lld", result.log.at(i).stallMs,
                        qlonglong(result.log.at(i).residentChangeKiB));
            // A pair of figures takes 5 + 1 + 5 characters, so the blank of 11 keeps the columns
            // of the larger sizes in line.
            if (result.qtMeasured)
                std::printf(" %5.1f/%-5lld", result.qt.at(i).stallMs,
                            qlonglong(result.qt.at(i).residentChangeKiB));
            else
                std::printf(" %11s", "");
        }
        std::printf("\n");
    }

    std::printf("\n%-38s %9s %9s %9s %9s %9s %9s\n", "Select All, Copy and a paste asking", "lines",
                "stall ms", "before MiB", "peak MiB", "after MiB", "pasted MB");
    for (const Results &result : std::as_const(results)) {
        const CopyFigures &copy = result.logCopy;
        // The memory is in MiB but the pasted text in millions of bytes, so the two are not in
        // quite the same unit.
        std::printf("%-38s %9d %9.1f %10.1f %9.1f %9.1f %9.1f\n", "the log", result.lines,
                    copy.stallMs, copy.beforeMiB, copy.peakMiB, copy.afterMiB,
                    copy.pastedBytes / 1e6);
        // The last column stays blank in this row, as nothing was pasted from Qt's view and a 0
        // would look like a result.
        if (result.qtMeasured) {
            const CopyFigures &qt = result.qtCopy;
            std::printf("%-38s %9d %9.1f %10.1f %9.1f %9.1f %9s\n", "Qt's view, no paste",
                        result.lines, qt.stallMs, qt.beforeMiB, qt.peakMiB, qt.afterMiB, "");
        }
    }
}
