// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

// The intel map: the cost of drawing the largest region, of a report's change of colour and of
// painting the whole view, the memory the shown map takes, and how long a shown window stays frozen
// for each thing a user does with the map.
#include "intelmap.h"
#include "benchtools.h"
#include "chatlogfixture.h"
#include "intel/intelwatch.h"
#include "mainwindow.h"
#include "view/intelmapscene.h"
#include "view/mapview.h"

#include <QComboBox>
#include <QDateTime>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsItem>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <cstdio>

using ChatLogFixture::Format;

static QString chat(const QString &message)
{
    // Every report bears the same fixed time, so lines made here differ only by their message.
    return QStringLiteral("\uFEFF[ 2024.03.15 18:47:00 ] Scout > ") + message;
}

// A shown window beside a Local log of a character in Amarr (Domain, the largest region).
static void shownWindow(const QString &directory)
{
    // No window is opened here: the function only writes the log, whose start and location line go
    // out in one append. It has to run before the MainWindow is made, so that the character's
    // place is there to be read.
    const QString today = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd_HHmmss");
    if (!appendToFile(directory + QStringLiteral("/Local_") + today + QStringLiteral("_1111.txt"),
                      ChatLogFixture::fileStart(Format::Client, QStringLiteral("Local"),
                                                QStringLiteral("Kara Voss"))
                              + ChatLogFixture::line(
                                      Format::Client,
                                      QStringLiteral("[ 2024.03.15 18:45:09 ] EVE System > "
                                                     "Channel changed to Local : Amarr"))))
        qFatal("cannot write the Local log");
}

static QPoint centreOf(const QWidget *widget, const QWidget *top)
{
    // The result is in the coordinates of top because the mouse events below are sent to the top
    // window's handle, not to the widget.
    return widget->mapTo(top, widget->rect().center());
}

void intelMapFigures()
{
    // Declared before the window and so destroyed after it: the directory with the logs is there
    // for as long as the window is.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString directory = makeDirectory(home.path(), 1000);
    shownWindow(directory);

    MainWindow window;
    showAt(window, 1280, 1024);
    // Lets the work of starting up finish, so that it counts neither in the memory taken before
    // the map is shown nor in the first stall.
    QTest::qWait(500);
    auto *dock = window.findChild<QDockWidget *>(QStringLiteral("dockWidgetMap"));
    // The cast is not checked at run time. It holds only while the widget of this name is a
    // MapView, and the same goes for its scene below.
    auto *view = static_cast<MapView *>(
            window.findChild<QGraphicsView *>(QStringLiteral("graphicsViewMap")));
    auto *regions = window.findChild<QComboBox *>(QStringLiteral("comboBoxMapRegion"));
    auto *intel = window.findChild<IntelWatch *>();
    auto *scene = static_cast<IntelMapScene *>(view->scene());

    // The user shows the map: the drawings load, Domain is drawn around the character.
    const qint64 before = residentKiB();
    StallMeter meter;
    // The action toggles the dock, so this relies on the dock being hidden at the start. The wait
    // ends when the scene reports Domain, the region of Amarr, where the Local log puts the
    // character.
    const double shown = meter.measureUntil([&] { dock->toggleViewAction()->trigger(); },
                                            [&] { return scene->shownRegion() == u"Domain"; });
    // The drawing and painting that follow the choice of region are given time to end, so that the
    // memory they take is counted.
    QTest::qWait(300);
    const qint64 withMap = residentKiB() - before;

    // Building the scene of Domain (189 systems and the neighbours its gates reach), from another
    // region.
    QList<double> builds;
    for (int i = 0; i < 7; ++i) {
        // Going to Delve first, outside the timing, makes sure that each timed call has another
        // region to replace. The median of the seven is the fourth in order of size.
        scene->setRegion(QStringLiteral("Delve"));
        builds.append(elapsedMs([&] { scene->setRegion(QStringLiteral("Domain")); }));
    }
    scene->setRegion(QString());
    int boxes = 0;
    // Only items that carry a value under key 0 count as boxes; the sum serves as the count column
    // in the rows below.
    for (const QGraphicsItem *item : scene->items())
        boxes += item->data(0).isValid();

    // A report that turns one system red, through IntelWatch and the scene.
    QList<double> reports;
    const QStringList names{"Amarr", "Sarum Prime", "Hedion", "Ashab", "Bagodan", "Mabnen"};
    for (int i = 0; i < 60; ++i) {
        // The number makes all sixty lines different although the six names come round ten times:
        // report 0 is "Amarr +0", report 6 "Amarr +6".
        const QString line = chat(names[i % names.size()] + QStringLiteral(" +%1").arg(i));
        // The time covers what take() does before it returns. Painting that is only scheduled by
        // then is not in it; the last stall below is measured on the shown window instead.
        reports.append(elapsedMs([&] {
            intel->take(QStringLiteral("Intel"), intelLogPath(), line, false,
                        IntelWatch::Clock::now());
        }));
    }

    // Painting the whole view of the map at 1280×1024, shown, as a full repaint does.
    MapView alone;
    // A second view of the same scene, which it does not own. As a window of its own it gives the
    // map the full 1280×1024, without the docks and bars of the main window.
    alone.setScene(scene);
    showAt(alone, 1280, 1024);
    alone.fitDrawing();
    QTest::qWait(100);
    // repaint() paints before it returns, where update() would only schedule it and leave next to
    // nothing to time.
    const double paint = medianMs([&] { alone.viewport()->repaint(); }, 7);
    // Hidden before the stalls are measured, as each change of the scene would otherwise be
    // painted in two views.
    alone.hide();
    const double load
            = medianMs([&] { RegionLayout::load(RegionLayout::builtInPath, intel->starMap()); }, 7);

    std::printf("\n%-38s %7s %10s %10s %7s\n", "the intel map (ms, KiB)", "count", "figure", "goal",
                "ratio");
    row("load the drawings of the regions", int(intel->regionLayout().regions().size()), load, 30);
    row("build the scene of Domain", boxes, median(builds), 30);
    row("a report's change of colour", int(reports.size()), median(reports), 1);
    std::printf("%-38s %7lld %10.3f %10s\n", "  the slowest of them (ms)",
                qlonglong(reports.size()), *std::max_element(reports.cbegin(), reports.cend()), "");
    row("paint the whole view, 1280x1024", boxes, paint, 16);
    std::printf("%-38s %7d %10lld %10d %7.2f\n", "memory the shown map takes (KiB)", boxes,
                qlonglong(withMap), 10 * 1024, withMap / 10240.0);

    // What a user does with the shown map, each with the longest time the window stayed frozen.
    QWidget *viewport = view->viewport();
    const auto wheelOver = [&](int notches) {
        // Read anew at each call, so the point stays 30 % across and 40 % down whatever size the
        // viewport has. One notch is 120 units, and a negative count turns the wheel the other
        // way.
        const QPointF at(viewport->width() * 0.3, viewport->height() * 0.4);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    QWindow *handle = window.windowHandle();
    const auto mouse
            = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::MouseButton button) {
                  // Static, so the time goes on growing from one event to the next across all the
                  // steps, 40 ms each time.
                  static int timestamp = 0;
                  timestamp += 40;
                  qt_handleMouseEvent(handle, at, handle->mapToGlobal(at), buttons, button, type,
                                      Qt::NoModifier, timestamp);
              };
    const QPoint middle = centreOf(viewport, &window);
    std::printf("%-38s %7s %10.2f\n", "  stall: show the map", "", shown);
    // As many notches out as in, so the drag that follows does not start from a map zoomed three
    // notches in.
    std::printf(
            "%-38s %7s %10.2f\n", "  stall: wheel in 3 notches, out 3", "",
            meter.measureSteps({[&] { wheelOver(1); }, [&] { wheelOver(1); }, [&] { wheelOver(1); },
                                [&] { wheelOver(-1); }, [&] { wheelOver(-1); },
                                [&] {
                                    wheelOver(-1);
                                }}));
    // The buttons held and the button that changed are told apart: a press names Left in both, a
    // move holds Left but changes none, and the release changes Left with none held. The release
    // is at the point of the last move, so it adds no movement.
    std::printf("%-38s %7s %10.2f\n", "  stall: drag across the map", "",
                meter.measureSteps({[&] {
                                        mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton,
                                              Qt::LeftButton);
                                    },
                                    [&] {
                                        mouse(QEvent::MouseMove, middle + QPoint(80, 40),
                                              Qt::LeftButton, Qt::NoButton);
                                    },
                                    [&] {
                                        mouse(QEvent::MouseMove, middle + QPoint(160, 80),
                                              Qt::LeftButton, Qt::NoButton);
                                    },
                                    [&] {
                                        mouse(QEvent::MouseButtonRelease, middle + QPoint(160, 80),
                                              Qt::NoButton, Qt::LeftButton);
                                    }}));
    // No button is held, so these are hovers and not drags. The three points differ, so each event
    // is a real movement.
    std::printf("%-38s %7s %10.2f\n", "  stall: move the pointer over it", "",
                meter.measureSteps(
                        {[&] { mouse(QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton); },
                         [&] {
                             mouse(QEvent::MouseMove, middle + QPoint(5, 5), Qt::NoButton,
                                   Qt::NoButton);
                         },
                         [&] {
                             mouse(QEvent::MouseMove, middle + QPoint(30, -20), Qt::NoButton,
                                   Qt::NoButton);
                         }}));
    // setCurrentText() finds the entry by its text and would change nothing if the list had no
    // Delve, so that region must stay in the box for this figure to mean anything.
    std::printf("%-38s %7s %10.2f\n", "  stall: pick Delve, then follow again", "",
                meter.measureSteps({[&] { regions->setCurrentText(QStringLiteral("Delve")); },
                                    [&] {
                                        regions->setCurrentIndex(0);
                                    }},
                                   200));
    std::printf("%-38s %7s %10.2f\n", "  stall: a report, its colour shown", "", meter.measure([&] {
        intel->take(QStringLiteral("Intel"), intelLogPath(), chat(QStringLiteral("Hedion nv")),
                    false, IntelWatch::Clock::now());
    }));
    window.close();
}
