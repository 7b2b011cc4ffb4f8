#include "mainwindow.h"
#include "ui_mainwindow.h"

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
}

MainWindow::~MainWindow()
{
    delete ui;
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
