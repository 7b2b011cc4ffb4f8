// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "afterfirstpaint.h"
#include "chatlogdirectory.h"
#include "chatlogtext.h"
#include "logview.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui_MainWindow)
    , directoryWatcher(new QFileSystemWatcher(this))
    , pollTimer(new QTimer(this))
    , alertSpeech(new AlertSpeech(this))
    , deliveryTimer(new QTimer(this))
{
    ui->setupUi(this);
    // The log grows all day, so it is laid out only as far as it is seen.
    new LogView(ui->textBrowserLogOutput);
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
    const QString directory = chatLogDirectoryPath();
    loadFiles(directory);
    loadAlertKeywords(QDir::currentPath() + QStringLiteral("/alert.list"));
    directoryWatcher->addPath(directory);
    connect(directoryWatcher, &QFileSystemWatcher::directoryChanged, this,
            &MainWindow::onDirectoryChanged);
    deliveryTimer->setSingleShot(true);
    connect(deliveryTimer, &QTimer::timeout, this, &MainWindow::deliverLines);
    connect(pollTimer, &QTimer::timeout, this, &MainWindow::checkFileUpdates);
    pollTimer->start(1000);
    connect(alertSpeech, &AlertSpeech::message, this, &MainWindow::logMessage);
    // Made once the window shows, so that a failure is told at once and the first alert finds
    // the engine ready.
    callAfterFirstPaint(this, [this] { alertSpeech->start(); });
}

MainWindow::~MainWindow()
{
    // The widgets outlive this destructor by a little; their last signals must not reach it.
    disconnect(ui->listWidgetAlertKeyword->model(), nullptr, this, nullptr);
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
    pollListing.invalidate();
    // Only files of channels not yet in the catalogue need the listing's order.
    QStringList newFiles;
    const QStringList fileNames = ChatLogDirectory::listUnsorted(path);
    for (const QString &fileName : fileNames) {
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
    if (ui->listWidgetChannelMonitors->count() == 0)
        return;
    const QString directory = chatLogDirectoryPath();
    refreshListing(directory);
    for (int row = 0; row < ui->listWidgetChannelMonitors->count(); ++row) {
        const QString channel = ui->listWidgetChannelMonitors->item(row)->text();
        const QString fileName = pollListing.newestLogFile(channel);
        if (!fileName.isEmpty())
            readNewLines(channel, directory + u'/' + fileName);
    }
}

void MainWindow::on_actionUpdate_triggered()
{
    const QUrl page(QStringLiteral(CHATLOG_SENTINEL_UPDATE_URL), QUrl::TolerantMode);
    // Without a browser nothing would show why nothing happened.
    if (!QDesktopServices::openUrl(page))
        logMessage(QStringLiteral("Failed to open web page: ") + page.toString());
}

// The local time to the second, which stands before every line of the log.
QString MainWindow::getCurrentTimestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void MainWindow::logMessage(const QString &message)
{
    logMessages({message});
}

void MainWindow::logMessages(const QStringList &messages)
{
    if (pendingLines.isEmpty())
        appendToLog(messages);
    else
        pendingLines.append({QString(), messages, {}});
}

void MainWindow::appendToLog(const QStringList &messages)
{
    const QString stamp = getCurrentTimestamp() + u' ';
    QStringList lines;
    lines.reserve(messages.size());
    for (const QString &message : messages)
        lines.append(stamp + message);
    LogView::append(ui->textBrowserLogOutput, lines);
}

QString MainWindow::chatLogDirectoryPath()
{
    return ChatLogDirectory::path();
}

// The channel name of a log file name: the name without its date, time and number; no regular
// expression is needed to find them.
QString MainWindow::trimStringWithRegex(const QString &fileName)
{
    return ChatLogDirectory::channelName(fileName);
}

// From the poll's listing, which is the directory's as it stands, so that the poll follows the
// same file.
QString MainWindow::findLatestLogFile(const QString &directory, const QString &channel)
{
    refreshListing(directory);
    return pollListing.newestLogFile(channel);
}

void MainWindow::refreshListing(const QString &directory)
{
    pollListing.refresh(directory,
                        directoryWatcher->directories().contains(directory)
                                ? DirectoryListing::Watched
                                : DirectoryListing::Unwatched);
}

void MainWindow::loadFiles(const QString &path)
{
    // A channel's files mostly follow each other in the listing, so most names are told by one
    // comparison with the name before; and the catalogue takes all its rows in one insertion.
    QStringList channels;
    QString previous;
    const QStringList fileNames = ChatLogDirectory::list(path);
    for (const QString &fileName : fileNames) {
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

// Marks the channel's newest log file to be read from its first byte at the next poll; the
// poll, not a watcher, does the reading.
void MainWindow::addLatestFileToWatcher(const QString &directory, const QString &channel)
{
    const QString fileName = findLatestLogFile(directory, channel);
    if (fileName.isEmpty())
        return;
    const QString path = directory + u'/' + fileName;
    logMessage(QStringLiteral("Started watching file: ") + path);
    filePositions.insert(path, 0);
}

void MainWindow::readNewLines(const QString &channel, const QString &path)
{
    // Raw bytes: text mode would change line ends under the byte offsets kept for the file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logMessage(QStringLiteral("Failed to open file: ") + path);
        return;
    }
    ChatLogTail::Read read = tail.read(path, file);
    if (read.isEmpty())
        return;
    pendingLines.append({channel, {}, std::move(read)});
    if (pendingLines.size() == 1)
        deliverLines();
}

void MainWindow::deliverLines()
{
    // About a thousand chat lines of the client's, which take some milliseconds to log.
    constexpr qint64 sliceBytes = 256 * 1024;
    qint64 budget = sliceBytes;
    while (!pendingLines.isEmpty() && budget > 0) {
        PendingLines &next = pendingLines.first();
        if (next.read.isEmpty()) {
            appendToLog(next.messages);
            pendingLines.removeFirst();
            continue;
        }
        // The log holds the lines as text from now on, so the read lets go of their bytes.
        const ChatLogText::Lines slice = next.read.takeSlice(budget);
        budget -= slice.consumed;
        const QString prefix
                = QStringLiteral("New content in ") + next.channel + QStringLiteral(": ");
        QStringList messages;
        messages.reserve(slice.lines.size());
        for (const QString &line : slice.lines)
            messages.append(prefix + line);
        if (next.read.isEmpty())
            pendingLines.removeFirst();
        appendToLog(messages);
        for (const QString &line : slice.lines)
            checkAndReadAlertKeywords(line);
    }
    if (!pendingLines.isEmpty())
        deliveryTimer->start();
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
