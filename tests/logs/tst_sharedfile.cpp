// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/sharedfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

// Checks SharedFile::lastWritten on a log that a second handle keeps open and restamps. The result
// must be invalid until openForReading has opened the log, and after that must be the modification
// time the writer set last, asked anew at each call.
class tst_SharedFile : public QObject
{
    Q_OBJECT

private slots:
    void lastWrittenIsTheOpenFiles();
};

// The time comes from the open file, and follows its writer while it stays open.
void tst_SharedFile::lastWrittenIsTheOpenFiles()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    QFile writer(directory.filePath(QStringLiteral("Intel_20240315_184502_1.txt")));
    QVERIFY(writer.open(QIODevice::WriteOnly));
    QVERIFY(writer.write("a line\n") > 0);
    QVERIFY(writer.flush());
    const QDateTime morning(QDate(2024, 3, 15), QTime(8, 30, 15), QTimeZone::utc());
    // Set after the flush, since bytes written later would move the modification time again.
    QVERIFY(writer.setFileTime(morning, QFileDevice::FileModificationTime));

    QFile log(writer.fileName());
    QVERIFY(!SharedFile::lastWritten(log).isValid());
    QVERIFY(SharedFile::openForReading(log));
    QCOMPARE(SharedFile::lastWritten(log), morning);
    // 08:30:15 becomes 20:30:15 on the same day, and log is not reopened in between.
    const QDateTime evening = morning.addSecs(12 * 3600);
    QVERIFY(writer.setFileTime(evening, QFileDevice::FileModificationTime));
    QCOMPARE(SharedFile::lastWritten(log), evening);
}

QTEST_GUILESS_MAIN(tst_SharedFile)
#include "tst_sharedfile.moc"
