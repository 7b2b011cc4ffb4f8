// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "alarmsdialog.h"
#include "intel/intelwatch.h"
#include "logs/chatlogdirectory.h"
#include "speech/alertspeech.h"
#include "view/activitylog.h"
#include "view/afterfirstpaint.h"
#include "view/intelmapscene.h"
#include "view/mapview.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSettings>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

// The settings kept between runs, in the platform's usual place for settings, in its default
// format: the range of distance alerts, the window's size and docks, and the alarms (Alarms).
static const QString alertJumpsKey = QStringLiteral("alertJumps");
static const QString windowGeometryKey = QStringLiteral("windowGeometry");
static const QString windowStateKey = QStringLiteral("windowState");

static std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                       QStringLiteral("chatlog-sentinel"),
                                       QStringLiteral("chatlog-sentinel"));
}

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(ChatLogDirectory::locate(), parent)
{ }

MainWindow::MainWindow(const ChatLogDirectory::Location &chatLogs, QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui_MainWindow)
    , directoryWatcher(new QFileSystemWatcher(this))
    , pollTimer(new QTimer(this))
    , alertSpeech(new AlertSpeech(this))
    , chatFeed(new ChatFeed(this))
    , intelWatch(new IntelWatch(this))
{
    directoryWatcher->setObjectName(QStringLiteral("directoryWatcher"));
    pollTimer->setObjectName(QStringLiteral("pollTimer"));
    ui->setupUi(this);
    chatFeed->setObjectName(QStringLiteral("chatFeed"));
    // The log first, so that each line stands in it before it is spoken.
    activityLog = new ActivityLog(ui->textBrowserLogOutput, *chatFeed);
    connect(chatFeed, &ChatFeed::linesRead, this, &MainWindow::takeLines);
    connect(chatFeed, &ChatFeed::message, this, &MainWindow::logMessage);
    connect(chatFeed, &ChatFeed::historyFound, this,
            [this](const QString &, const QString &path, const QString &newestLine,
                   const QDateTime &written) {
                intelWatch->historyRead(path, newestLine, written, QDateTime::currentDateTimeUtc(),
                                        IntelWatch::Clock::now());
            });
    QAbstractItemModel *alerts = ui->listWidgetAlertKeyword->model();
    const auto markAlertsChanged = [this] {
        alertMatcherStale = true;
    };
    connect(alerts, &QAbstractItemModel::rowsInserted, this, markAlertsChanged);
    connect(alerts, &QAbstractItemModel::rowsRemoved, this, markAlertsChanged);
    connect(alerts, &QAbstractItemModel::rowsMoved, this, markAlertsChanged);
    connect(alerts, &QAbstractItemModel::dataChanged, this, markAlertsChanged);
    connect(alerts, &QAbstractItemModel::layoutChanged, this, markAlertsChanged);
    connect(alerts, &QAbstractItemModel::modelReset, this, markAlertsChanged);
    // Decided once: a folder that turns up later cannot change the run's folder under its watch.
    chatLogDirectory = chatLogs.path;
    if (chatLogs.inPrefix)
        logMessage(QStringLiteral("Chat logs found in the game's prefix: ") + chatLogs.path);
    const QString directory = chatLogDirectoryPath();
    loadFiles(directory);
    loadAlertKeywords(QDir::currentPath() + QStringLiteral("/alert.list"));
    directoryWatcher->addPath(directory);
    connect(directoryWatcher, &QFileSystemWatcher::directoryChanged, this,
            &MainWindow::onDirectoryChanged);
    // The alliance's jump bridges, beside alert.list.
    intelWatch->setJumpBridgeFile(QDir::currentPath() + QStringLiteral("/jumpbridges.txt"));
    connect(pollTimer, &QTimer::timeout, this, &MainWindow::checkFileUpdates);
    pollTimer->start(1000);
    connect(alertSpeech, &AlertSpeech::message, this, &MainWindow::logMessage);
    alarms = Alarms::read(*settings());
    alertSpeech->setAlarms(alarms);
    labelLocations = new QLabel(ui->statusbar);
    labelLocations->setObjectName(QStringLiteral("labelLocations"));
    ui->statusbar->addPermanentWidget(labelLocations);
    connect(intelWatch, &IntelWatch::message, this, &MainWindow::logMessage);
    connect(intelWatch, &IntelWatch::locationsChanged, this, [this](const QString &text) {
        labelLocations->setText(text);
        // For a narrow window, which cuts the text off.
        labelLocations->setToolTip(text);
    });
    ui->spinBoxAlertJumps->setValue(settings()->value(alertJumpsKey, CharacterReach::off).toInt());
    showAlertJumps(ui->spinBoxAlertJumps->value());
    connect(ui->spinBoxAlertJumps, &QSpinBox::valueChanged, this, [this](int jumps) {
        settings()->setValue(alertJumpsKey, jumps);
        showAlertJumps(jumps);
        setAlertJumps(jumps);
    });
    // The intel map, hidden at a first start; the View menu shows and hides it.
    mapScene = new IntelMapScene(*intelWatch, this);
    ui->graphicsViewMap->setScene(mapScene);
    ui->menuView->addAction(ui->dockWidgetMap->toggleViewAction());
    restoreGeometry(settings()->value(windowGeometryKey).toByteArray());
    if (!restoreState(settings()->value(windowStateKey).toByteArray()))
        ui->dockWidgetMap->hide();
    connect(mapScene, &IntelMapScene::drawingChanged, this, [this] {
        ui->graphicsViewMap->fitDrawing();
        intelWatch->setShownRegion(mapScene->shownRegion());
    });
    connect(mapScene, &IntelMapScene::systemMenuRequested, this, &MainWindow::showSystemMenu);
    connect(ui->comboBoxMapRegion, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The first entry follows the characters.
        mapScene->setRegion(index > 0 ? ui->comboBoxMapRegion->itemText(index) : QString());
    });
    // Made once the window shows, so that a failure is told at once and the first alert finds
    // the engine ready; the map is loaded then too.
    callAfterFirstPaint(this, [this] {
        alertSpeech->start();
        setAlertJumps(ui->spinBoxAlertJumps->value());
        setMapShown(ui->dockWidgetMap->isVisible());
        connect(ui->dockWidgetMap, &QDockWidget::visibilityChanged, this, &MainWindow::setMapShown);
    });
}

MainWindow::~MainWindow()
{
    const auto kept = settings();
    kept->setValue(windowGeometryKey, saveGeometry());
    kept->setValue(windowStateKey, saveState());
    // The widgets outlive this destructor by a little; their last signals must not reach it.
    disconnect(ui->listWidgetAlertKeyword->model(), nullptr, this, nullptr);
    disconnect(ui->dockWidgetMap, nullptr, this, nullptr);
    delete ui;
}

void MainWindow::on_pushButtonAddChannel_clicked()
{
    const QList<QListWidgetItem *> selected = ui->listWidgetChatChannels->selectedItems();
    for (const QListWidgetItem *item : selected) {
        const QString channel = item->text();
        if (isItemInListWidget(ui->listWidgetChannelMonitors, channel))
            continue;
        ui->listWidgetChannelMonitors->insertItem(ui->listWidgetChannelMonitors->count(), channel);
        logMessage(QStringLiteral("Added channel: ") + channel);
        addLatestFileToWatcher(chatLogDirectoryPath(), channel);
    }
}

void MainWindow::onDirectoryChanged(const QString &path)
{
    logMessage(QStringLiteral("Directory changed: ") + path);
    listing.invalidate();
    refreshListing(path);
    // Only files of channels not yet in the catalogue need the listing's order.
    QStringList newFiles;
    for (const QString &fileName : listing.fileNames()) {
        if (!catalogueChannels.contains(trimStringWithRegex(fileName)))
            newFiles.append(fileName);
    }
    ChatLogDirectory::sortAsListed(newFiles);
    for (const QString &fileName : std::as_const(newFiles)) {
        const QString channel = trimStringWithRegex(fileName);
        if (catalogueChannels.contains(channel))
            continue;
        appendChannel(channel);
        logMessage(QStringLiteral("Added new file: ") + channel);
    }
}

void MainWindow::checkFileUpdates()
{
    // Every channel of one poll is looked up in the listing as the poll's first look found it.
    const QScopedValueRollback<bool> inPoll(polling, true);
    const QScopedValueRollback<bool> looked(listingLookedAtThisPoll, false);
    const QString directory = chatLogDirectoryPath();
    // First, so that the lines of this poll are measured from where the characters are now.
    followLocations();
    refreshListing(directory);
    chatFeed->poll(listing, QDateTime::currentDateTimeUtc());
}

void MainWindow::on_actionUpdate_triggered()
{
    const QUrl page(QStringLiteral(CHATLOG_SENTINEL_UPDATE_URL), QUrl::TolerantMode);
    // Without a browser nothing would show why nothing happened.
    if (!QDesktopServices::openUrl(page))
        logMessage(QStringLiteral("Failed to open web page: ") + page.toString());
}

void MainWindow::on_actionAlarms_triggered()
{
    auto *dialog = new AlarmsDialog(alarms, *alertSpeech, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        alarms = dialog->alarms();
        alarms.write(*settings());
        alertSpeech->setAlarms(alarms);
    });
    dialog->open();
}

void MainWindow::logMessage(const QString &message)
{
    activityLog->log(message);
}

QString MainWindow::chatLogDirectoryPath()
{
    return chatLogDirectory;
}

// The channel name of a log file name: the name without its date, time and number; no regular
// expression is needed to find them.
QString MainWindow::trimStringWithRegex(const QString &fileName)
{
    return ChatLogDirectory::channelName(fileName);
}

void MainWindow::refreshListing(const QString &directory)
{
    if (polling && listingLookedAtThisPoll && listing.isOf(directory))
        return;
    listingLookedAtThisPoll = polling;
    listing.refresh(directory,
                    directoryWatcher->directories().contains(directory)
                            ? DirectoryListing::Watched
                            : DirectoryListing::Unwatched);
}

void MainWindow::loadFiles(const QString &path)
{
    // A channel's files mostly follow each other in the listing, so most names are told by one
    // comparison with the name before; and the catalogue takes all its rows in one insertion.
    refreshListing(path);
    QStringList fileNames = listing.fileNames();
    ChatLogDirectory::sortAsListed(fileNames);
    QStringList channels;
    QString previous;
    for (const QString &fileName : std::as_const(fileNames)) {
        if (!previous.isNull() && ChatLogDirectory::hasChannelName(fileName, previous))
            continue;
        previous = trimStringWithRegex(fileName);
        if (!catalogueChannels.contains(previous)) {
            catalogueChannels.insert(previous);
            channels.append(previous);
        }
    }
    ui->listWidgetChatChannels->addItems(channels);
}

bool MainWindow::isItemInListWidget(QListWidget *list, const QString &text)
{
    return !list->findItems(text, Qt::MatchExactly).isEmpty();
}

void MainWindow::appendChannel(const QString &channel)
{
    catalogueChannels.insert(channel);
    ui->listWidgetChatChannels->insertItem(ui->listWidgetChatChannels->count(), channel);
}

// Marks the channel's files, each character's newest, to be read from their first byte at the
// next poll; the poll, not a watcher, does the reading.
void MainWindow::addLatestFileToWatcher(const QString &directory, const QString &channel)
{
    refreshListing(directory);
    chatFeed->follow(channel, listing, QDateTime::currentDateTimeUtc());
}

void MainWindow::takeLines(const QList<ChatFeed::Run> &runs)
{
    const IntelWatch::Clock::time_point now = IntelWatch::Clock::now();
    for (const ChatFeed::Run &run : runs) {
        for (const QString &line : run.lines) {
            checkAndReadAlertKeywords(line);
            const QList<Alert> alerts
                    = intelWatch->take(run.channel, run.path, line, run.history, now);
            if (!alerts.isEmpty() && ui->checkBoxAlertOn->isChecked())
                alertSpeech->sayInTurn(alerts);
        }
    }
}

void MainWindow::loadAlertKeywords(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        logMessage(QStringLiteral("Failed to open alert list file: ") + path);
        return;
    }
    QTextStream stream(&file);
    while (!stream.atEnd())
        ui->listWidgetAlertKeyword->addItem(stream.readLine());
}

void MainWindow::checkAndReadAlertKeywords(const QString &line)
{
    if (alertMatcherStale) {
        QStringList entries;
        for (int row = 0; row < ui->listWidgetAlertKeyword->count(); ++row)
            entries.append(ui->listWidgetAlertKeyword->item(row)->text());
        alertMatcher = AlertMatcher(entries);
        alertMatcherStale = false;
    }
    for (const qsizetype entry : alertMatcher.hits(line)) {
        if (ui->checkBoxAlertOn->isChecked())
            alertSpeech->say(alertMatcher.spokenText(entry));
    }
}

void MainWindow::setMapShown(bool shown)
{
    intelWatch->setMapShown(shown);
    if (shown && ui->comboBoxMapRegion->count() == 1)
        ui->comboBoxMapRegion->addItems(intelWatch->regionLayout().regions());
    followLocations();
}

void MainWindow::showSystemMenu(int system, const QPoint &position)
{
    const QStringList characters = intelWatch->locations().placeable();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuSystem"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString name = intelWatch->starMap().system(system).name;
    for (const QString &character : std::as_const(characters)) {
        menu->addAction(tr("Set %1 here").arg(character), this, [this, character, name] {
            intelWatch->setLocationByHand(character, name);
        });
    }
    menu->popup(position);
}

void MainWindow::showAlertJumps(int jumps)
{
    ui->spinBoxAlertJumps->setSuffix(jumps == 1 ? tr(" jump") : tr(" jumps"));
}

void MainWindow::setAlertJumps(int jumps)
{
    intelWatch->setRange(jumps);
    followLocations();
}

void MainWindow::followLocations()
{
    if (!intelWatch->isOn())
        return;
    refreshListing(chatLogDirectoryPath());
    intelWatch->poll(listing, QDateTime::currentDateTimeUtc());
}
