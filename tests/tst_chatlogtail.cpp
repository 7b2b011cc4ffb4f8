// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogtail.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTest>

using Encoding = ChatLogText::Encoding;

// The encoder writes no mark of its own unless told to, so this gives only the text: two bytes for
// each UTF-16 unit, low byte first. The rows also use it for what a read should take, since the
// mark is never part of that.
static QByteArray utf16(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return encoder.encode(text);
}

// The client's file: its mark, then UTF-16LE.
static QByteArray client(const QString &text)
{
    return QByteArray("\xFF\xFE", 2) + utf16(text);
}

// Each row is a file as one poll after the other sees it, and what each of those reads takes.
class tst_ChatLogTail : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
};

// The nth entry of "taken" is what the nth state of "file" should yield, so the two lists of a row
// must be equally long.
void tst_ChatLogTail::reads_data()
{
    QTest::addColumn<bool>("added");
    QTest::addColumn<QList<QByteArray>>("file");
    QTest::addColumn<QList<QByteArray>>("taken");
    QTest::addColumn<Encoding>("encoding");

    QTest::newRow("first sight takes nothing, then what is added")
            << false << QList<QByteArray>{"a\nb\n", "a\nb\nc\n"} << QList<QByteArray>{"", "c\n"}
            << Encoding::Utf8;
    // The first read passes over "a\n" and remembers offset 2, not 3, so that "bc\n" later comes
    // whole.
    QTest::newRow("first sight keeps a line being written for later")
            << false << QList<QByteArray>{"a\nb", "a\nbc\n"} << QList<QByteArray>{"", "bc\n"}
            << Encoding::Utf8;
    QTest::newRow("added: from the first byte")
            << true << QList<QByteArray>{"a\nb\n"} << QList<QByteArray>{"a\nb\n"} << Encoding::Utf8;
    QTest::newRow("growth is taken once") << true << QList<QByteArray>{"a\n", "a\nb\n", "a\nb\n"}
                                          << QList<QByteArray>{"a\n", "b\n", ""} << Encoding::Utf8;
    QTest::newRow("a half line waits for its end")
            << true << QList<QByteArray>{"a\nb", "a\nbc", "a\nbc\n"}
            << QList<QByteArray>{"a\n", "", "bc\n"} << Encoding::Utf8;
    // The second poll finds the same 3 bytes as the first, which releases the "b". The line's end
    // then comes alone as "\n": no byte is lost or taken twice.
    QTest::newRow("a half line is taken when the file stops growing")
            << true << QList<QByteArray>{"a\nb", "a\nb", "a\nb\n"}
            << QList<QByteArray>{"a\n", "b", "\n"} << Encoding::Utf8;
    // 10 bytes were taken and the file now has 3, so the old position lies past its end and
    // reading restarts at 0.
    QTest::newRow("truncated: from the first byte again")
            << true << QList<QByteArray>{"aaaa\nbbbb\n", "cc\n", "cc\nd\n"}
            << QList<QByteArray>{"aaaa\nbbbb\n", "cc\n", "d\n"} << Encoding::Utf8;
    // The file shrinks from 34 bytes to 10. The new mark is skipped again, not taken as text.
    QTest::newRow("replaced by a shorter file")
            << true << QList<QByteArray>{client("old one\nold two\n"), client("new\n")}
            << QList<QByteArray>{utf16("old one\nold two\n"), utf16("new\n")} << Encoding::Utf16LE;
    QTest::newRow("a mark not yet complete")
            << true << QList<QByteArray>{"\xFF", client("a\r\n")}
            << QList<QByteArray>{"", utf16("a\r\n")} << Encoding::Utf16LE;
    // The lone "b" is the low byte of a two-byte unit. The first read stops at offset 6 of 7, and
    // the next goes on from there.
    QTest::newRow("half a UTF-16 character waits")
            << true << QList<QByteArray>{client("a\n") + "b", client("a\nb\n")}
            << QList<QByteArray>{utf16("a\n"), utf16("b\n")} << Encoding::Utf16LE;
}

void tst_ChatLogTail::reads()
{
    QFETCH(bool, added);
    QFETCH(QList<QByteArray>, file);
    QFETCH(QList<QByteArray>, taken);
    QFETCH(Encoding, encoding);

    // Only a key for the position: the bytes come from the buffers below, not from a file of this
    // name.
    const QString path = QStringLiteral("/logs/Local_20240315_184502_1.txt");
    QMap<QString, qint64> positions;
    // A path with a position is read on from there, here from the start. A path without one is at
    // first sight.
    if (added)
        positions.insert(path, 0);
    // One tail serves all polls of a row, as it must remember its position and the last size
    // between them.
    ChatLogTail tail(positions);
    for (qsizetype poll = 0; poll < file.size(); ++poll) {
        // Each poll gets a fresh device that opens at offset 0, so the tail has to find its own
        // place in it.
        QBuffer buffer(&file[poll]);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const ChatLogTail::Read read = tail.read(path, buffer);
        QCOMPARE(read.bytes, taken.at(poll));
        // A read that takes nothing may not know the encoding yet, as when only half the mark is
        // there.
        if (!read.bytes.isEmpty())
            QCOMPARE(read.encoding, encoding);
    }
}

QTEST_GUILESS_MAIN(tst_ChatLogTail)
#include "tst_chatlogtail.moc"
