#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>
#include <QMap>
#include <QString>

QT_BEGIN_NAMESPACE
class QFileSystemWatcher;
class QTextToSpeech;
class QTimer;
class Ui_MainWindow;
QT_END_NAMESPACE

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

private slots:
    void on_actionUpdate_triggered();

private:
    QString getCurrentTimestamp();
    void logMessage(const QString &message);

    Ui_MainWindow *ui = nullptr;
    QFileSystemWatcher *directoryWatcher = nullptr;
    QTimer *pollTimer = nullptr;
    QMap<QString, qint64> filePositions;
    QTextToSpeech *textToSpeech = nullptr;

    friend class tst_MainWindow;
};

#endif // MAINWINDOW_H
