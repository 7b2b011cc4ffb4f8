// Prints how long the chat-log work takes at a veteran player's scale. Run by hand:
//   build/bench/chatlog-sentinel-bench
// BENCH_FILES sets the directory sizes ("1000,10000,50000" by default), BENCH_LINES the number of
// lines of the big log read at once and of the alert matching (100,000 by default), BENCH_ENTRIES
// the number of alert entries (1,000 by default), BENCH_LONG_LINES the lines of the long run
// (1,000,000 by default).
#include "alertmatcher.h"
#include "chatlogdirectory.h"
#include "chatlogtext.h"
#include "literalrules.h"
#include "mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>

static double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

static double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The median of a few runs, in milliseconds, so that one slow run does not decide the figure.
static double medianMs(const std::function<void()> &work, int runs = 5)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i)
        times.append(elapsedMs(work));
    return median(times);
}

// Medians of two kinds of work run by turns, so that a drift of the machine (its file cache, other
// processes) weighs on both alike.
static std::pair<double, double> medianPairMs(const std::function<void()> &first,
                                              const std::function<void()> &second, int runs = 7)
{
    QList<double> firstTimes;
    QList<double> secondTimes;
    for (int i = 0; i < runs; ++i) {
        firstTimes.append(elapsedMs(first));
        secondTimes.append(elapsedMs(second));
    }
    return {median(firstTimes), median(secondTimes)};
}

static void row(const char *what, int count, double ms, double referenceMs)
{
    std::printf("%-38s %7d %10.2f %10.2f %7.2f\n", what, count, ms, referenceMs, ms / referenceMs);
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

static void monitor(MainWindow &window, const QString &channel)
{
    auto *catalogue = window.findChild<QListWidget *>(QStringLiteral("listWidgetChatChannels"));
    const QList<QListWidgetItem *> items = catalogue->findItems(channel, Qt::MatchExactly);
    if (items.isEmpty())
        qFatal("no channel %s", qPrintable(channel));
    catalogue->setCurrentItem(items.first());
    window.findChild<QPushButton *>(QStringLiteral("pushButtonAddChannel"))->click();
}

static void poll(MainWindow &window)
{
    QMetaObject::invokeMethod(&window, "checkFileUpdates");
}

// Chat lines in the client's own format: UTF-16LE, U+FEFF and CR LF per line.
static QByteArray clientLines(int first, int count)
{
    QString text;
    for (int i = first; i < first + count; ++i) {
        text += QStringLiteral("\uFEFF[ 2024.03.15 18:45:09 ] Pilot %1 > x up in Jita, %2 hostiles "
                               "on the gate, need help\r\n")
                        .arg(i % 500)
                        .arg(i);
    }
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return encoder.encode(text);
}

// A whole log file: the UTF-16LE mark, then the lines.
static QByteArray clientLog(int lines)
{
    return QByteArray("\xFF\xFE", 2) + clientLines(0, lines);
}

static qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// A day beside a busy channel: the log takes lines poll after poll, far past its bound.
static void longRun(int totalLines)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString path
            = makeDirectory(home.path(), 0) + QStringLiteral("/Long_20240315_184502_1.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("\xFF\xFE", 2) != 2)
        qFatal("cannot write the long log");
    file.close();

    MainWindow window;
    window.resize(800, 600);
    window.show();
    monitor(window, QStringLiteral("Long"));
    poll(window);
    QTextDocument *log = window.findChild<QTextBrowser *>()->document();
    int written = 0;
    const auto pollOf = [&](int lines) {
        if (!file.open(QIODevice::Append) || file.write(clientLines(written, lines)) <= 0)
            qFatal("cannot append to the long log");
        file.close();
        written += lines;
        return elapsedMs([&] {
            poll(window);
            QCoreApplication::processEvents();
        });
    };
    const auto medianPoll = [&](int lines) {
        QList<double> times;
        for (int i = 0; i < 7; ++i)
            times.append(pollOf(lines));
        return median(times);
    };

    const auto resize = [&] {
        return elapsedMs([&] {
            window.resize(window.width() + 40, window.height());
            QCoreApplication::processEvents();
        });
    };

    // The first polls also paint the window for the first time.
    for (int i = 0; i < 3; ++i)
        pollOf(100);
    const double empty = medianPoll(100);
    const double emptyResize = resize();
    const qint64 residentBefore = residentKiB();
    const int linesBefore = log->blockCount();
    QList<double> polls;
    QElapsedTimer all;
    all.start();
    while (written < totalLines)
        polls.append(pollOf(1000));
    const double seconds = all.nsecsElapsed() / 1e9;
    const double perLine = (residentKiB() - residentBefore) * 1024.0
            / std::max(1, log->blockCount() - linesBefore);
    const double full = medianPoll(100);
    const double fullResize = resize();
    const double afterResize = pollOf(1);
    const double slowest = *std::max_element(polls.cbegin(), polls.cend());
    // A quiet channel: one line at a time, each the last line the view's cursor goes to.
    const qint64 residentTrickle = residentKiB();
    const int linesTrickle = log->blockCount();
    for (int i = 0; i < 5000; ++i)
        pollOf(1);
    const double trickle
            = (residentKiB() - residentTrickle) * 1024.0 / (log->blockCount() - linesTrickle);

    // The floor for memory: the same lines in a document that nothing lays out.
    const qint64 residentDetached = residentKiB();
    double detachedPerLine = 0;
    {
        QTextDocument detached;
        detached.setUndoRedoEnabled(false);
        QTextCursor end(&detached);
        for (int first = 0; first < 100000; first += 1000) {
            const QStringList lines = ChatLogText::takeLines(clientLines(first, 1000),
                                                             ChatLogText::Encoding::Utf16LE, false)
                                              .lines;
            // One insertion per poll, as the log makes it.
            QString text;
            for (const QString &line : lines) {
                if (!text.isEmpty() || !detached.isEmpty())
                    text += QChar::ParagraphSeparator;
                text += QStringLiteral("2024-03-15 18:45:09 New content in Long: ") + line;
            }
            end.insertText(text);
        }
        detachedPerLine = (residentKiB() - residentDetached) * 1024.0 / detached.blockCount();
    }

    std::printf("\n%-38s %7s %10s %10s %7s\n", "long run (ms)", "lines", "time", "reference",
                "ratio");
    row("poll of 100 lines, full log vs empty", log->blockCount(), full, empty);
    row("slowest poll of 1000 lines vs median", written, slowest, median(polls));
    row("window resize, full log vs empty", log->blockCount(), fullResize, emptyResize);
    row("poll of 1 line after it, vs 100 empty", log->blockCount(), afterResize, empty);
    std::printf("%-38s %7d %10.0f %10.0f %7.2f\n", "bytes per line, vs unlaid-out document",
                log->blockCount(), perLine, detachedPerLine, perLine / detachedPerLine);
    std::printf("%-38s %7d %10.0f %10.0f %7.2f\n", "the same, one line per poll", 5000, trickle,
                detachedPerLine, trickle / detachedPerLine);
    std::printf("%-38s %7d %10.1f %10s\n", "seconds for all polls", written, seconds, "");
}

static void firstRead(int lines)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString directory = makeDirectory(home.path(), 0);
    const QByteArray content = clientLog(lines);
    QFile file(directory + QStringLiteral("/Big_20240315_184502_1.txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the big log");
    file.close();

    const double decode = medianMs([&] {
        ChatLogText::takeLines(QByteArrayView(content).sliced(2), ChatLogText::Encoding::Utf16LE,
                               false);
    });
    QElapsedTimer timer;
    MainWindow window;
    window.show();
    monitor(window, QStringLiteral("Big"));
    timer.start();
    poll(window);
    const double read = timer.nsecsElapsed() / 1e6;
    // The reference: the same lines appended one paragraph at a time, as QTextEdit::append does.
    const QStringList decoded = ChatLogText::takeLines(QByteArrayView(content).sliced(2),
                                                       ChatLogText::Encoding::Utf16LE, false)
                                        .lines;
    QTextBrowser reference;
    reference.resize(window.findChild<QTextBrowser *>()->size());
    reference.show();
    timer.restart();
    for (const QString &line : decoded) {
        reference.append(QStringLiteral("2024-03-15 18:45:09 New content in Big: ") + line);
        QTextCursor cursor = reference.textCursor();
        cursor.movePosition(QTextCursor::End);
        reference.setTextCursor(cursor);
    }
    const double oneByOne = timer.nsecsElapsed() / 1e6;

    std::printf("\n%-38s %7s %10s %10s %7s\n", "first read of a new channel (ms)", "lines", "time",
                "reference", "ratio");
    row("decoding alone, against the read", lines, decode, read);
    row("read into the log, against one by one", lines, read, oneByOne);
}

// Entries like a player's list: system, ship and pilot names with a phrase, one in five bare.
static QStringList alertEntries(int count, QRandomGenerator &random)
{
    QStringList entries;
    for (int i = 0; i < count; ++i) {
        QString name;
        for (int n = random.bounded(4, 11); n > 0; --n)
            name += QChar(u'a' + random.bounded(26));
        entries.append(i % 5 == 0 ? name : name + QStringLiteral(":%1 spotted").arg(name));
    }
    return entries;
}

static void alertMatching(int lineCount, int entryCount)
{
    QRandomGenerator random(9);
    const QStringList entries = alertEntries(entryCount, random);
    QStringList lines;
    for (int i = 0; i < lineCount; ++i) {
        QString line = QStringLiteral("[ 2024.03.15 18:45:09 ] Pilot %1 > x up in Jita, %2 "
                                      "hostiles on the gate, need help")
                               .arg(i % 500)
                               .arg(i);
        // One line in twenty names an entry's keyword, in capitals.
        if (i % 20 == 0)
            line += u' '
                    + AlertMatcher::keywordOf(entries.at(random.bounded(entryCount))).toUpper();
        lines.append(line);
    }

    QList<QList<qsizetype>> literalHits;
    QElapsedTimer timer;
    timer.start();
    for (const QString &line : std::as_const(lines))
        literalHits.append(LiteralRules::alertHits(entries, line));
    const double literal = timer.nsecsElapsed() / 1e6;

    QList<QList<qsizetype>> matcherHits;
    timer.restart();
    AlertMatcher matcher(entries);
    for (const QString &line : std::as_const(lines))
        matcherHits.append(matcher.hits(line));
    const double single = timer.nsecsElapsed() / 1e6;

    std::printf("\n%-38s %7s %10s %10s %7s\n", "alert matching (ms)", "lines", "time", "reference",
                "ratio");
    std::printf("%-38s %7d %10.2f %10.2f %7.3f\n",
                qPrintable(QStringLiteral("one pass, %1 entries, vs literal").arg(entryCount)),
                lineCount, single, literal, single / literal);
    qsizetype hitCount = 0;
    for (const QList<qsizetype> &hits : std::as_const(literalHits))
        hitCount += hits.size();
    std::printf("%-38s %7lld %10s\n", "hits, identical in identical order", qlonglong(hitCount),
                matcherHits == literalHits ? "yes" : "NO");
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
#ifdef BENCH_PLUGIN_PATH
    if (qEnvironmentVariableIsEmpty("QT_PLUGIN_PATH"))
        qputenv("QT_PLUGIN_PATH", BENCH_PLUGIN_PATH);
#endif
    QApplication app(argc, argv);

    std::printf("%-38s %7s %10s %10s %7s\n", "figure (ms, median of 5 or 7)", "files", "time",
                "reference", "ratio");
    const QString sizes = qEnvironmentVariable("BENCH_FILES", QStringLiteral("1000,10000,50000"));
    for (const QString &size : sizes.split(u',')) {
        const int files = size.toInt();
        QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
        const QString directory = makeDirectory(home.path(), files);
        QDir::setCurrent(home.path());
        // A directory changed within the last two seconds is listed at every poll, as its
        // modification time cannot tell a later change; the figures are for the settled state.
        QThread::sleep(3);

        const double bare = medianMs([&] { bareListing(directory); });
        const auto [sorted, startUp] = medianPairMs([&] { ChatLogDirectory::list(directory); },
                                                    [] { MainWindow window; });
        row("bare listing (reference)", files, bare, bare);
        row("sorted listing", files, sorted, bare);

        row("start-up: window with catalogue", files, startUp, sorted);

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

        monitor(window, channel);
        poll(window);
        row("poll, 1 channel, nothing new", files, medianMs([&] { poll(window); }), bare);
        for (int i = 1; i < 10; ++i)
            monitor(window, QStringLiteral("Channel %1").arg(i, 4, 10, QLatin1Char('0')));
        poll(window);
        row("poll, 10 channels, nothing new", files, medianMs([&] { poll(window); }), bare);
    }
    const int lines = qEnvironmentVariableIntValue("BENCH_LINES");
    const int entries = qEnvironmentVariableIntValue("BENCH_ENTRIES");
    alertMatching(lines > 0 ? lines : 100000, entries > 0 ? entries : 1000);
    const int longLines = qEnvironmentVariableIntValue("BENCH_LONG_LINES");
    longRun(longLines > 0 ? longLines : 1000000);
    firstRead(lines > 0 ? lines : 100000);
    return 0;
}
