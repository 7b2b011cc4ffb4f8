// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/chatlogtail.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTest>

using Encoding = ChatLogText::Encoding;

// Small pieces, so that short files show how a large read is cut.
static constexpr qint64 pieceSize = 256;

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

// A file of the given bytes, open for reading, that counts the bytes read of it.
class CountingFile : public QBuffer
{
public:
    explicit CountingFile(const QByteArray &bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly);
    }
    qint64 bytesRead = 0;

protected:
    qint64 readData(char *data, qint64 maximum) override
    {
        const qint64 got = QBuffer::readData(data, maximum);
        bytesRead += qMax(got, qint64(0));
        return got;
    }
};

// All that a read takes, slice after slice of at most maximum bytes.
static ChatLogText::Lines takeAll(ChatLogTail::Read &read, qint64 maximum)
{
    ChatLogText::Lines all;
    while (!read.isEmpty()) {
        const ChatLogText::Lines slice = read.takeSlice(maximum);
        all.lines += slice.lines;
        all.consumed += slice.consumed;
    }
    return all;
}

// Each row is a file as one poll after the other sees it, and what each of those reads takes.
class tst_ChatLogTail : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void largeReads_data();
    void largeReads();
    void fileThatShrinksWhileRead();
};

void tst_ChatLogTail::reads_data()
{
    QTest::addColumn<bool>("added");
    QTest::addColumn<QList<QByteArray>>("file");
    QTest::addColumn<QList<QByteArray>>("taken");
    QTest::addColumn<Encoding>("encoding");

    QTest::newRow("first sight takes nothing, then what is added")
            << false << QList<QByteArray>{"a\nb\n", "a\nb\nc\n"} << QList<QByteArray>{"", "c\n"}
            << Encoding::Utf8;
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
    QTest::newRow("a half line is taken when the file stops growing")
            << true << QList<QByteArray>{"a\nb", "a\nb", "a\nb\n"}
            << QList<QByteArray>{"a\n", "b", "\n"} << Encoding::Utf8;
    QTest::newRow("truncated: from the first byte again")
            << true << QList<QByteArray>{"aaaa\nbbbb\n", "cc\n", "cc\nd\n"}
            << QList<QByteArray>{"aaaa\nbbbb\n", "cc\n", "d\n"} << Encoding::Utf8;
    QTest::newRow("replaced by a shorter file")
            << true << QList<QByteArray>{client("old one\nold two\n"), client("new\n")}
            << QList<QByteArray>{utf16("old one\nold two\n"), utf16("new\n")} << Encoding::Utf16LE;
    QTest::newRow("a mark not yet complete")
            << true << QList<QByteArray>{"\xFF", client("a\r\n")}
            << QList<QByteArray>{"", utf16("a\r\n")} << Encoding::Utf16LE;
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

    const QString path = QStringLiteral("/logs/Local_20240315_184502_1.txt");
    ChatLogTail tail;
    if (added)
        tail.readFromStart(path);
    for (qsizetype poll = 0; poll < file.size(); ++poll) {
        ChatLogTail::Read read = tail.read(path, std::make_shared<CountingFile>(file[poll]));
        QCOMPARE(read.isEmpty(), taken.at(poll).isEmpty());
        // Only the first read after the file was added takes what it held already.
        QCOMPARE(read.isHistory(), added && poll == 0 && !read.isEmpty());
        if (!read.isEmpty()) {
            QCOMPARE(read.encoding(), encoding);
            QCOMPARE(read.lastLine(), ChatLogText::linesOf(taken.at(poll), encoding).last());
        }
        const ChatLogText::Lines all = takeAll(read, 1 << 20);
        QCOMPARE(all.consumed, taken.at(poll).size());
        QCOMPARE(all.lines, ChatLogText::linesOf(taken.at(poll), encoding));
    }
}

// Chat lines, with the client's mixed line ends, that fill more than the given number of bytes
// in UTF-16.
static QString chatLines(qint64 bytes)
{
    QString text;
    for (int i = 0; text.size() * 2 < bytes; ++i)
        text += QStringLiteral("[ 2024.03.15 18:45:09 ] Pilot %1 > x up%2")
                        .arg(i)
                        .arg(i % 3 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    return text;
}

// A read of many pieces: it looks at the end of the file only, takes the rest a piece at a time
// as slices are taken, and slices give the lines of the whole, also across pieces and for lines
// longer than a piece.
void tst_ChatLogTail::largeReads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("taken");
    QTest::addColumn<Encoding>("encoding");

    const QString lines = chatLines(4000 * pieceSize);
    QTest::newRow("UTF-16") << client(lines) << utf16(lines) << Encoding::Utf16LE;
    const QString longLine = QString(2 * pieceSize + 7, u'x') + u'\n';
    const QString withLongLines = lines + longLine + longLine + lines;
    QTest::newRow("UTF-16, lines longer than two pieces")
            << client(withLongLines + QStringLiteral("a half")) << utf16(withLongLines)
            << Encoding::Utf16LE;
    QTest::newRow("UTF-8, a half line held back")
            << lines.toUtf8() + "b" << lines.toUtf8() << Encoding::Utf8;
}

void tst_ChatLogTail::largeReads()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, taken);
    QFETCH(Encoding, encoding);

    const QString path = QStringLiteral("/logs/Local_20240315_184502_1.txt");
    ChatLogTail tail(pieceSize);
    tail.readFromStart(path);
    auto counting = std::make_shared<CountingFile>(file);
    ChatLogTail::Read read = tail.read(path, counting);
    QCOMPARE(read.encoding(), encoding);
    // The position is past the read at once, though only the end of the file was looked at.
    QCOMPARE(tail.position(path), (encoding == Encoding::Utf8 ? 0 : 2) + taken.size());
    QVERIFY2(counting->bytesRead < file.size() / 2,
             qPrintable(QString::number(counting->bytesRead)));

    // Slices smaller than a piece, as the window takes them.
    const qint64 readBefore = counting->bytesRead;
    const ChatLogText::Lines first = read.takeSlice(pieceSize / 3);
    QVERIFY(counting->bytesRead - readBefore <= 2 * pieceSize);
    ChatLogText::Lines all = takeAll(read, pieceSize / 3);
    all.lines = first.lines + all.lines;
    all.consumed += first.consumed;
    QCOMPARE(all.consumed, taken.size());
    QCOMPARE(all.lines, ChatLogText::linesOf(taken, encoding));
}

// A file truncated while its read is under way gives what it still holds, and the read ends.
void tst_ChatLogTail::fileThatShrinksWhileRead()
{
    const QString path = QStringLiteral("/logs/Local_20240315_184502_1.txt");
    ChatLogTail tail(pieceSize);
    tail.readFromStart(path);
    const QByteArray content = chatLines(100 * pieceSize).toUtf8();
    auto file = std::make_shared<CountingFile>(content);
    ChatLogTail::Read read = tail.read(path, file);
    read.takeSlice(pieceSize / 3);
    file->buffer().truncate(content.size() / 2);
    const ChatLogText::Lines rest = takeAll(read, pieceSize / 3);
    QVERIFY(read.isEmpty());
    QVERIFY(rest.consumed < content.size() / 2);
}

QTEST_GUILESS_MAIN(tst_ChatLogTail)
#include "tst_chatlogtail.moc"
