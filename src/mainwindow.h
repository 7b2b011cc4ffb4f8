// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "logs/chatfeed.h"
#include "logs/chatlogdirectory.h"
#include "logs/directorylisting.h"
#include "speech/alarms.h"
#include "speech/alertmatcher.h"

#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QFileSystemWatcher;
class QLabel;
class QListWidget;
class QTimer;
class Ui_MainWindow;
QT_END_NAMESPACE

class ActivityLog;
class AlertSpeech;
class IntelMapScene;
class IntelWatch;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Watches the chat logs where ChatLogDirectory::locate() finds them, as the program does.
    explicit MainWindow(QWidget *parent = nullptr);
    // Watches the chat logs of the folder given, for the whole run.
    explicit MainWindow(const ChatLogDirectory::Location &chatLogs, QWidget *parent = nullptr);
    ~MainWindow() override;

private slots:
    void on_pushButtonAddChannel_clicked();
    void onDirectoryChanged(const QString &path);
    void checkFileUpdates();
    void on_actionUpdate_triggered();
    void on_actionAlarms_triggered();

private:
    void logMessage(const QString &message);
    QString chatLogDirectoryPath();
    QString trimStringWithRegex(const QString &fileName);
    void refreshListing(const QString &directory);
    void loadFiles(const QString &path);
    bool isItemInListWidget(QListWidget *list, const QString &text);
    void appendChannel(const QString &channel);
    void addLatestFileToWatcher(const QString &directory, const QString &channel);
    void takeLines(const QList<ChatFeed::Run> &runs);
    void loadAlertKeywords(const QString &path);
    void checkAndReadAlertKeywords(const QString &line);
    void showAlertJumps(int jumps);
    void setAlertJumps(int jumps);
    void followLocations();
    void setMapShown(bool shown);
    void showSystemMenu(int system, const QPoint &position);

    Ui_MainWindow *ui = nullptr;
    QFileSystemWatcher *directoryWatcher = nullptr;
    QTimer *pollTimer = nullptr;
    // The chat-log folder of this run, as found at start.
    QString chatLogDirectory;
    // Owns the speech engine, in a thread of its own, and the alarm sounds.
    AlertSpeech *alertSpeech = nullptr;
    // How alerts sound, as the settings keep it.
    Alarms alarms;
    // The lines of the monitored channels, for the activity log, the alert entries and intel.
    ChatFeed *chatFeed = nullptr;
    // Stamps, orders and shows what is logged, in textBrowserLogOutput.
    ActivityLog *activityLog = nullptr;
    // The texts of listWidgetChatChannels, so that a directory event costs one lookup per file
    // instead of a scan of the whole catalogue.
    QSet<QString> catalogueChannels;
    // The one listing of the chat-log directory, which every part of the window reads.
    DirectoryListing listing;
    bool polling = false;
    bool listingLookedAtThisPoll = false;
    // The alert entries worked out once for matching; made again when the list changes.
    AlertMatcher alertMatcher;
    bool alertMatcherStale = true;
    // Intel: the map, the characters' locations, distance alerts and the reports on the map.
    IntelWatch *intelWatch = nullptr;
    // The intel map's drawing, in graphicsViewMap.
    IntelMapScene *mapScene = nullptr;
    // The locations, in the status bar.
    QLabel *labelLocations = nullptr;
};

#endif // MAINWINDOW_H
