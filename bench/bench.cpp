// Prints how long the chat-log directory work takes at a veteran player's scale. Run by hand:
//   build/bench/chatlog-sentinel-bench
#include "chatlogdirectory.h"
#include "mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

// The median of a few runs, in milliseconds, so that one slow run does not decide the figure.
static double medianMs(const std::function<void()> &work, int runs = 5)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

static void row(const char *what, int files, double ms, double referenceMs)
{
    std::printf("%-38s %7d %10.2f %10.2f %7.2f\n", what, files, ms, referenceMs, ms / referenceMs);
}

// One file per channel and day, 20 files a channel: names like a real directory's.
static QString makeDirectory(const QString &home, int files)
{
    const QString directory = home + QStringLiteral("/Documents/EVE/logs/Chatlogs");
    QDir().mkpath(directory);
    const int channels = std::max(1, files / 20);
    for (int i = 0; i < files; ++i) {
        const QString name = QStringLiteral("Channel %1_2024%2%3_184502_1234567890.txt")
                                     .arg(i % channels, 4, 10, QLatin1Char('0'))
                                     .arg(1 + (i / channels) % 12, 2, 10, QLatin1Char('0'))
                                     .arg(1 + (i / channels / 12) % 28, 2, 10, QLatin1Char('0'));
        QFile file(directory + u'/' + name);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(file.fileName()));
    }
    return directory;
}

static int bareListing(const QString &directory)
{
    int count = 0;
    QDirIterator it(directory, QDir::Files);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::printf("%-38s %7s %10s %10s %7s\n", "figure (ms, median of 5)", "files", "time",
                "reference", "ratio");
    for (const int files : {1000, 10000, 50000}) {
        QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
        const QString directory = makeDirectory(home.path(), files);
        QDir::setCurrent(home.path());

        const double bare = medianMs([&] { bareListing(directory); });
        const double sorted = medianMs([&] { ChatLogDirectory::list(directory); });
        row("bare listing (reference)", files, bare, bare);
        row("sorted listing", files, sorted, bare);

        row("start-up: window with catalogue", files, medianMs([] { MainWindow window; }, 3),
            sorted);

        MainWindow window;
        row("directory event, nothing new", files, medianMs([&] {
                QMetaObject::invokeMethod(&window, "onDirectoryChanged", Q_ARG(QString, directory));
            }),
            bare);
        const QString channel = QStringLiteral("Channel 0000");
        row("newest log file of one channel", files, medianMs([&] {
                ChatLogDirectory::newestLogFile(ChatLogDirectory::list(directory), channel);
            }),
            bare);
    }
    return 0;
}
