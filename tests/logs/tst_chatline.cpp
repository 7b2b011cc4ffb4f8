// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/chatline.h"

#include <QTest>
#include <QTimeZone>

// Checks that ChatLine::timeOf reads the time stamp at the start of a chat line as UTC. Lines
// without a proper stamp must give an invalid QDateTime, not a guessed time.
class tst_ChatLine : public QObject
{
    Q_OBJECT

private slots:
    void timeOf_data();
    void timeOf();
};

void tst_ChatLine::timeOf_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QDateTime>("time");
    const QDateTime evening(QDate(2024, 3, 15), QTime(18, 45, 9), QTimeZone::utc());
    // The byte order mark before the bracket must not hide the stamp.
    QTest::newRow("the client's line")
            << "\uFEFF[ 2024.03.15 18:45:09 ] Scout > Jita +1" << evening;
    QTest::newRow("without the mark") << "[ 2024.03.15 18:45:09 ] Scout > x" << evening;
    QTest::newRow("a stamp alone") << "[ 2024.03.15 18:45:09 ]" << evening;
    // The form is right but the date does not exist; it must not roll over into March.
    QTest::newRow("no day 30 in February") << "[ 2024.02.30 18:45:09 ] Scout > x" << QDateTime();
    QTest::newRow("no hour 24") << "[ 2024.03.15 24:00:00 ] Scout > x" << QDateTime();
    // Full-width digits are digits in Unicode too, but only the ASCII ones count in a stamp.
    QTest::newRow("other digits") << "[ 2024.03.15 18:45:\uFF10\uFF19 ] Scout > x" << QDateTime();
    QTest::newRow("dashes for dots") << "[ 2024-03-15 18:45:09 ] Scout > x" << QDateTime();
    QTest::newRow("cut short") << "[ 2024.03.15 18:45:09" << QDateTime();
    QTest::newRow("a header's line")
            << "          Session started: 2024.03.15 18:45:02" << QDateTime();
}

void tst_ChatLine::timeOf()
{
    QFETCH(QString, line);
    QFETCH(QDateTime, time);
    // Two invalid QDateTime values compare equal, so rows expecting no time need no check of their
    // own.
    QCOMPARE(ChatLine::timeOf(line), time);
}

QTEST_GUILESS_MAIN(tst_ChatLine)
#include "tst_chatline.moc"
