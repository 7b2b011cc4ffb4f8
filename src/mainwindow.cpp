#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "chatlogdirectory.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileSystemWatcher>
#include <QTextCursor>
#include <QTextToSpeech>
#include <QTimer>
#include <QUrl>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui_MainWindow)
    , directoryWatcher(new QFileSystemWatcher(this))
    , pollTimer(new QTimer(this))
    , textToSpeech(new QTextToSpeech(this))
{
    ui->setupUi(this);
    const QString directory = chatLogDirectoryPath();
    loadFiles(directory);
    directoryWatcher->addPath(directory);
    connect(directoryWatcher, &QFileSystemWatcher::directoryChanged, this,
            &MainWindow::onDirectoryChanged);
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::onDirectoryChanged(const QString &path)
{
    logMessage(QStringLiteral("Directory changed: ") + path);
    const QStringList fileNames = ChatLogDirectory::list(path);
    for (const QString &fileName : fileNames) {
        const QString channel = trimStringWithRegex(fileName);
        if (catalogueChannels.contains(channel))
            continue;
        appendChannel(channel);
        logMessage(QStringLiteral("Added new file: ") + channel);
    }
}

void MainWindow::on_actionUpdate_triggered()
{
    QDesktopServices::openUrl(
            QUrl(QStringLiteral(CHATLOG_SENTINEL_UPDATE_URL), QUrl::TolerantMode));
}

QString MainWindow::getCurrentTimestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void MainWindow::logMessage(const QString &message)
{
    // Chat lines come from other players: insert them as plain text so that markup in them
    // is shown as typed and never rendered or allowed to load resources.
    QTextDocument *document = ui->textBrowserLogOutput->document();
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    if (!document->isEmpty())
        end.insertBlock(QTextBlockFormat(), QTextCharFormat());
    end.insertText(getCurrentTimestamp() + u' ' + message, QTextCharFormat());

    QTextCursor cursor = ui->textBrowserLogOutput->textCursor();
    cursor.movePosition(QTextCursor::End, QTextCursor::MoveAnchor, 1);
    ui->textBrowserLogOutput->setTextCursor(cursor);
}

QString MainWindow::chatLogDirectoryPath()
{
    return ChatLogDirectory::path();
}

QString MainWindow::trimStringWithRegex(const QString &fileName)
{
    return ChatLogDirectory::channelName(fileName);
}

QString MainWindow::findLatestLogFile(const QString &directory, const QString &channel)
{
    return ChatLogDirectory::newestLogFile(ChatLogDirectory::list(directory), channel);
}

void MainWindow::loadFiles(const QString &path)
{
    const QStringList fileNames = ChatLogDirectory::list(path);
    for (const QString &fileName : fileNames) {
        const QString channel = trimStringWithRegex(fileName);
        if (!catalogueChannels.contains(channel))
            appendChannel(channel);
    }
}

bool MainWindow::isItemInListWidget(QListWidget *list, const QString &text)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text() == text)
            return true;
    }
    return false;
}

void MainWindow::appendChannel(const QString &channel)
{
    catalogueChannels.insert(channel);
    ui->listWidgetChatChannels->insertItem(ui->listWidgetChatChannels->count(), channel);
}
