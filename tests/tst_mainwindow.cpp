// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"
#include "testsandbox.h"
#include "ui_mainwindow.h"
#include "windowprobe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTranslator>

// Stands in for the browser. It has to be a QObject with a slot, since QDesktopServices delivers a
// URL by calling a named slot on the receiver.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // In the order they were opened, repeats included, so a test can tell one opening from two.
    QList<QUrl> urls;

public slots:
    // Found by its name as a string when the handler is set, so renaming it would still compile
    // but no URL would arrive.
    void open(const QUrl &url) { urls.append(url); }
};

// Puts brackets round the texts it is asked for, so a text that reaches the window without them
// was not looked up as a translation of the MainWindow context.
class MarkingTranslator : public QTranslator
{
public:
    // No translation data is loaded, so the base class would answer true, and installTranslator()
    // returns false for an empty translator.
    bool isEmpty() const override { return false; }
    // A null string means that this translator has nothing to offer, and Qt goes on to the next
    // one or to the source text.
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int) const override
    {
        // Texts of other contexts, such as Qt's own, stay as they are, and so do those that carry
        // a disambiguation. "Off" from the window becomes "[Off]".
        if (qstrcmp(context, "MainWindow") != 0 || disambiguation)
            return QString();
        return u'[' + QString::fromUtf8(sourceText) + u']';
    }
};

// Some tests build the bare form with setupUi() to look at the layouts alone; the others build the
// real window on a sandbox to see what its constructor makes of the form.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, and before each row of widgetTree, so a window
    // never finds what an earlier one left behind.
    void init();
    void cleanup();

    void widgetTree_data();
    void widgetTree();
    void layoutOrder();
    void initialState();
    void textsAreTranslatable();
    void spacersShareSpareHeight();
    void updateActionOpensPage();
    void updateWithoutBrowserIsLogged();
    void closingEndsEventLoop();

private:
    std::unique_ptr<TestSandbox> sandbox;
};

void tst_MainWindow::init()
{
    sandbox = std::make_unique<TestSandbox>();
    QVERIFY(sandbox->isValid());
    QVERIFY(sandbox->makeChatLogDirectory());
    QVERIFY(sandbox->writeWorkFile(QStringLiteral("alert.list"), QByteArray()));
}

// Runs after the test function has returned, so the windows, which are locals there, are gone
// before the directories they worked in.
void tst_MainWindow::cleanup()
{
    sandbox.reset();
}

// One row for each named object, with its class and the name of its QObject parent. Layouts added
// to a layout have that layout as parent, while the widgets in them belong to the widget that the
// layouts arrange.
void tst_MainWindow::widgetTree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");

    // The object's name is also the row's label, so a failure names the object and a single one
    // can be run by it.
    const auto row = [](const char *name, const char *className, const char *parentName) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(className)
                            << QString::fromLatin1(parentName);
    };
    row("actionUpdate", "QAction", "MainWindow");
    row("centralwidget", "QWidget", "MainWindow");
    row("gridLayout", "QGridLayout", "centralwidget");
    row("verticalLayout_2", "QVBoxLayout", "gridLayout");
    row("horizontalLayout", "QHBoxLayout", "verticalLayout_2");
    // Shown within horizontalLayout, yet a child of centralwidget, as a layout arranges widgets
    // without being their parent.
    row("listWidgetChatChannels", "QListWidget", "centralwidget");
    row("verticalLayout", "QVBoxLayout", "horizontalLayout");
    row("pushButtonAddChannel", "QPushButton", "centralwidget");
    row("horizontalLayout_3", "QHBoxLayout", "verticalLayout");
    row("checkBoxAlertOn", "QCheckBox", "centralwidget");
    row("spinBoxAlertJumps", "QSpinBox", "centralwidget");
    row("listWidgetChannelMonitors", "QListWidget", "centralwidget");
    row("horizontalLayout_2", "QHBoxLayout", "verticalLayout_2");
    row("textBrowserLogOutput", "QTextBrowser", "centralwidget");
    row("listWidgetAlertKeyword", "QListWidget", "centralwidget");
    row("menubar", "QMenuBar", "MainWindow");
    row("menuView", "QMenu", "menubar");
    row("menuSettings", "QMenu", "menubar");
    row("menuAbout", "QMenu", "menubar");
    row("statusbar", "QStatusBar", "MainWindow");
    row("dockWidgetMap", "QDockWidget", "MainWindow");
    row("dockWidgetMapContents", "QWidget", "dockWidgetMap");
    row("verticalLayoutMap", "QVBoxLayout", "dockWidgetMapContents");
    row("comboBoxMapRegion", "QComboBox", "dockWidgetMapContents");
    row("graphicsViewMap", "QGraphicsView", "dockWidgetMapContents");
}

// Takes the object by name from the real window, so a renamed, duplicated or moved object fails in
// its own row.
void tst_MainWindow::widgetTree()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);

    MainWindow window(sandbox->chatLogs());
    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
    // The search goes through all levels below the window, and the size check rejects a name used
    // twice, which findChild() would hide by returning just one of them.
    const QList<QObject *> found = window.findChildren<QObject *>(name);
    QCOMPARE(found.size(), 1);
    QObject *object = found.first();
    // The exact class is compared, so a subclass with its own meta-object would not pass for its
    // base.
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
    QVERIFY(object->parent());
    QCOMPARE(object->parent()->objectName(), parentName);
}

// Covers what parentage cannot tell: which item stands where in each layout. It uses a plain
// QMainWindow, so what is checked is the form itself, without the work of MainWindow's
// constructor.
void tst_MainWindow::layoutOrder()
{
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    Ui_MainWindow *form = &ui;

    QCOMPARE(window.centralWidget(), form->centralwidget);
    QCOMPARE(form->centralwidget->layout(), form->gridLayout);
    QCOMPARE(window.menuBar(), form->menubar);
    QCOMPARE(window.statusBar(), form->statusbar);
    QCOMPARE(form->menubar->geometry(), QRect(0, 0, 800, 21));

    QCOMPARE(form->gridLayout->count(), 1);
    // getItemPosition() writes its results through the pointers. The one item is expected at row
    // 0, column 0, spanning a single cell.
    int row, column, rowSpan, columnSpan;
    form->gridLayout->getItemPosition(0, &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({0, 0, 1, 1}));
    QCOMPARE(form->gridLayout->itemAt(0)->layout(), form->verticalLayout_2);

    const auto items = [](QLayout *layout) {
        QList<QLayoutItem *> result;
        for (int i = 0; i < layout->count(); ++i)
            result.append(layout->itemAt(i));
        return result;
    };
    // Compares a layout's items with the expected objects, in order; nullptr stands for a spacer,
    // which is neither widget nor layout. A failing QCOMPARE returns from the lambda, not from the
    // test, so the later layouts are still checked and the failure still counts.
    const auto check = [&](QLayout *layout, const QList<QObject *> &expected) {
        const QList<QLayoutItem *> actual = items(layout);
        // Must come before the loop, which indexes the expected list by the positions of the
        // actual one.
        QCOMPARE(actual.size(), expected.size());
        for (int i = 0; i < actual.size(); ++i) {
            // A widget's item gives its widget and a nested layout's item gives the layout. For a
            // spacer both calls return null, which matches the nullptr in the list.
            QObject *object = actual[i]->widget() ? static_cast<QObject *>(actual[i]->widget())
                                                  : actual[i]->layout();
            QCOMPARE(object, expected[i]);
            QVERIFY(!actual[i]->alignment());
        }
        // Stretch by index exists for box layouts. With all factors at 0, the size policies of the
        // items decide who gets the spare room.
        if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
            for (int i = 0; i < box->count(); ++i)
                QCOMPARE(box->stretch(i), 0);
        }
    };
    check(form->verticalLayout_2, {form->horizontalLayout, form->horizontalLayout_2});
    check(form->horizontalLayout,
          {form->listWidgetChatChannels, form->verticalLayout, form->listWidgetChannelMonitors});
    check(form->horizontalLayout_2, {form->textBrowserLogOutput, form->listWidgetAlertKeyword});
    // Spacers at positions 0, 2 and 4 surround the button and the row with the check box.
    check(form->verticalLayout,
          {nullptr, form->pushButtonAddChannel, nullptr, form->horizontalLayout_3, nullptr});
    check(form->horizontalLayout_3, {form->checkBoxAlertOn, form->spinBoxAlertJumps});

    const QList<QSpacerItem *> spacers
            = {form->verticalSpacer, form->verticalSpacer_2, form->verticalSpacer_3};
    // The check above accepts any spacer for a nullptr, so here their identity is compared too:
    // spacer i sits at 2 * i, as verticalSpacer_3 does at position 4.
    for (int i = 0; i < spacers.size(); ++i) {
        QSpacerItem *spacer = spacers[i];
        QCOMPARE(form->verticalLayout->itemAt(2 * i), spacer);
        QCOMPARE(spacer->sizeHint(), QSize(20, 40));
        QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
        // The Expanding policy is what lets the three take up the column's spare height, which
        // spacersShareSpareHeight measures in a shown window.
        QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    }
}

// Finds a child by type and name together, and gives null if either does not fit. Callers use the
// result at once, so a wrong name ends in a crash and not in a failed comparison.
template<typename T> static T *child(const MainWindow &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

// What a user meets at a first start: a new sandbox holds no settings from an earlier run, and the
// window is looked at without being shown.
void tst_MainWindow::initialState()
{
    MainWindow window(sandbox->chatLogs());

    QCOMPARE(window.size(), QSize(800, 600));
    QCOMPARE(window.windowTitle(), QStringLiteral("MainWindow"));
    QCOMPARE(child<QPushButton>(window, "pushButtonAddChannel")->text(), QStringLiteral("Add ->"));
    auto *start = child<QCheckBox>(window, "checkBoxAlertOn");
    QCOMPARE(start->text(), QStringLiteral("Start"));
    QVERIFY(!start->isChecked());
    // Distance alerts are off at a first start, and go up to 10 jumps.
    auto *jumps = child<QSpinBox>(window, "spinBoxAlertJumps");
    QCOMPARE(jumps->text(), QStringLiteral("Off"));
    // A spin box shows its special text at its minimum, so "Off" is the value -1, and 0 remains
    // free as a real range: the character's own system.
    QCOMPARE(jumps->minimum(), -1);
    QCOMPARE(jumps->maximum(), 10);
    auto *about = child<QMenu>(window, "menuAbout");
    auto *update = child<QAction>(window, "actionUpdate");
    auto *view = child<QMenu>(window, "menuView");
    auto *settings = child<QMenu>(window, "menuSettings");
    auto *alarms = child<QAction>(window, "actionAlarms");
    QCOMPARE(about->title(), QStringLiteral("About"));
    // Compares the actions themselves and their order, so the menus must stand as View, Settings,
    // About, with nothing between or after them.
    QCOMPARE(child<QMenuBar>(window, "menubar")->actions(),
             QList<QAction *>({view->menuAction(), settings->menuAction(), about->menuAction()}));
    QCOMPARE(about->actions(), QList<QAction *>{update});
    QCOMPARE(update->text(), QStringLiteral("Update"));
    QCOMPARE(settings->title(), QStringLiteral("Settings"));
    QCOMPARE(settings->actions(), QList<QAction *>{alarms});
    QCOMPARE(alarms->text(), QStringLiteral("Alarms\u2026"));
    // The map is hidden at a first start, and the View menu shows it.
    auto *map = child<QDockWidget>(window, "dockWidgetMap");
    QVERIFY(map->isHidden());
    QCOMPARE(view->title(), QStringLiteral("View"));
    // The entry is the dock's own toggle action, so its tick and the map's visibility cannot drift
    // apart. Its text comes from the dock's window title.
    QCOMPARE(view->actions(), QList<QAction *>{map->toggleViewAction()});
    QCOMPARE(map->toggleViewAction()->text(), QStringLiteral("Map"));
    auto *region = child<QComboBox>(window, "comboBoxMapRegion");
    // Just the fixed entry so far. The regions are there once the map has been shown, as
    // shownMapReadsLocations checks with its 70 entries.
    QCOMPARE(region->count(), 1);
    QCOMPARE(region->itemText(0), QStringLiteral("Follow my characters"));
    QVERIFY(child<QStatusBar>(window, "statusbar")->currentMessage().isEmpty());
    QVERIFY(child<QTextBrowser>(window, "textBrowserLogOutput")->isReadOnly());
    for (const char *name : {"listWidgetChatChannels", "listWidgetChannelMonitors"}) {
        auto *list = child<QListWidget>(window, name);
        QCOMPARE(list->count(), 0);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    }
}

// Builds a window while the marking translator is installed, then looks for the brackets in texts
// from the form and from the code alike.
void tst_MainWindow::textsAreTranslatable()
{
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    MainWindow window(sandbox->chatLogs());
    // Removed as soon as the window stands, before a check can fail and return, so the marks do
    // not reach the tests that follow. The window keeps the texts it fetched while being built.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(window.windowTitle(), QStringLiteral("[MainWindow]"));
    QCOMPARE(child<QAction>(window, "actionUpdate")->text(), QStringLiteral("[Update]"));
    QCOMPARE(child<QPushButton>(window, "pushButtonAddChannel")->text(),
             QStringLiteral("[Add ->]"));
    QCOMPARE(child<QCheckBox>(window, "checkBoxAlertOn")->text(), QStringLiteral("[Start]"));
    auto *jumps = child<QSpinBox>(window, "spinBoxAlertJumps");
    QCOMPARE(jumps->specialValueText(), QStringLiteral("[Off]"));
    // The leading space lies inside the brackets, so it is part of the text to translate and a
    // translation has to bring its own.
    QCOMPARE(jumps->suffix(), QStringLiteral("[ jumps]"));
    QCOMPARE(child<QMenu>(window, "menuAbout")->title(), QStringLiteral("[About]"));
    QCOMPARE(child<QMenu>(window, "menuView")->title(), QStringLiteral("[View]"));
    QCOMPARE(child<QMenu>(window, "menuSettings")->title(), QStringLiteral("[Settings]"));
    QCOMPARE(child<QAction>(window, "actionAlarms")->text(), QStringLiteral("[Alarms\u2026]"));
    // Checked on the title because the View menu's entry takes its text from there.
    QCOMPARE(child<QDockWidget>(window, "dockWidgetMap")->windowTitle(), QStringLiteral("[Map]"));
    QCOMPARE(child<QComboBox>(window, "comboBoxMapRegion")->itemText(0),
             QStringLiteral("[Follow my characters]"));
}

// Three spacers with the same policy and hint should get equal shares of the column's spare
// height, which keeps the button and the alert row evenly spaced.
void tst_MainWindow::spacersShareSpareHeight()
{
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    window.show();
    // Geometry means something only after the layout has run, so the window has to be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Ui_MainWindow *form = &ui;

    const int first = form->verticalSpacer->geometry().height();
    // 40 is the spacers' size hint. Unless they have grown beyond it, there was no spare height to
    // share and equal heights would prove nothing.
    QVERIFY2(first > 40, "the window leaves the middle column no spare height");
    // Whole pixels may not divide by three: 200 would go as 67, 67 and 66, so a difference of one
    // is allowed.
    QVERIFY(qAbs(form->verticalSpacer_2->geometry().height() - first) <= 1);
    QVERIFY(qAbs(form->verticalSpacer_3->geometry().height() - first) <= 1);
    // Spacers and widgets both have their geometry in the central widget's coordinates, so their
    // edges can be compared directly.
    QVERIFY(form->verticalSpacer->geometry().bottom()
            < form->pushButtonAddChannel->geometry().top());
    QVERIFY(form->pushButtonAddChannel->geometry().bottom()
            < form->checkBoxAlertOn->geometry().top());
}

// Triggers the action twice, to show that it works again after a first use, and expects the page
// both times with nothing added to the log.
void tst_MainWindow::updateActionOpensPage()
{
    UrlRecorder recorder;
    const QUrl page(QStringLiteral(CHATLOG_SENTINEL_UPDATE_URL), QUrl::TolerantMode);
    // The handler catches URLs by scheme, for the whole process, so what the window asks to open
    // goes to the recorder and not to a browser.
    QDesktopServices::setUrlHandler(page.scheme(), &recorder, "open");

    MainWindow window(sandbox->chatLogs());
    const QStringList before = WindowProbe::logLines(&window);
    child<QAction>(window, "actionUpdate")->trigger();
    child<QAction>(window, "actionUpdate")->trigger();
    // Taken back before the comparisons, since a failing one returns and would leave a handler set
    // for a recorder that no longer exists. updateWithoutBrowserIsLogged also needs the scheme to
    // have no handler.
    QDesktopServices::unsetUrlHandler(page.scheme());

    QCOMPARE(recorder.urls, QList<QUrl>({page, page}));
    QCOMPARE(WindowProbe::logLines(&window), before);
}

// The offscreen platform, as a desktop without a browser, opens nothing.
void tst_MainWindow::updateWithoutBrowserIsLogged()
{
    const QUrl page(QStringLiteral(CHATLOG_SENTINEL_UPDATE_URL), QUrl::TolerantMode);
    MainWindow window(sandbox->chatLogs());
    // Taken after construction, so that messages from the start do not count. Exactly one more is
    // expected, with the page's address in it.
    const QStringList before = WindowProbe::logMessages(&window);
    child<QAction>(window, "actionUpdate")->trigger();
    QCOMPARE(WindowProbe::logMessages(&window),
             before + QStringList{QStringLiteral("Failed to open web page: ") + page.toString()});
}

// Closing the last visible window has to end the program, with exit code 0. The window is shown
// first, as one never shown would not count as the last to close.
void tst_MainWindow::closingEndsEventLoop()
{
    MainWindow window(sandbox->chatLogs());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // exec() blocks, so the close is queued and runs once the loop has started. Closed before
    // that, the window would have no loop to end, and exec() would wait on.
    QTimer::singleShot(0, &window, &QWidget::close);
    QCOMPARE(QApplication::exec(), 0);
}

// Supplies main() with an application object and runs the private slots. The .moc included after
// it is needed because classes with Q_OBJECT are defined in a source file and not in a header.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
