// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "chatlogfixture.h"
#include "logs/chatlogtext.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

using ChatLogText::Encoding;
using Format = ChatLogFixture::Format;

// Checks the steps that turn the bytes of a chat log into lines: recognising the mark at the
// start, finding how far finished lines reach, cutting that stretch into slices, decoding it, and
// choosing the offset from which a later read goes on. Byte counts matter as much as text here,
// because a reader moves on by what was consumed and sees the held-back bytes again next time. The
// functions that split lines are given bytes without the mark, so the tests skip it first.
// Expected values are either written out in the rows or taken from one read of the whole, with
// which piecewise reads must agree.
Q_DECLARE_METATYPE(ChatLogText::Encoding)

class tst_ChatLogText : public QObject
{
    Q_OBJECT

private slots:
    void markOf_data();
    void markOf();
    void takeLines_data();
    void takeLines();
    void resumingAnywhereGivesTheSameLines_data();
    void resumingAnywhereGivesTheSameLines();
    void slicesGiveTheSameLines_data();
    void slicesGiveTheSameLines();
    void resumeOffset_data();
    void resumeOffset();
};

// Gives the text without a mark, two bytes for each UTF-16 unit; the consumed counts in the rows
// rely on that.
static QByteArray utf16(const QString &text)
{
    return ChatLogFixture::encode(Format::Client, text);
}

static QByteArray utf16be(const QString &text)
{
    QByteArray bytes = utf16(text);
    // Swaps the two bytes of each unit in place. The bound i + 1 keeps the swap inside the array.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

void tst_ChatLogText::markOf_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("complete");

    QTest::newRow("empty") << QByteArray() << Encoding::Utf8 << 0 << true;
    QTest::newRow("no mark") << QByteArray("abc") << Encoding::Utf8 << 0 << true;
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") << Encoding::Utf8 << 3 << true;
    QTest::newRow("UTF-16LE mark") << QByteArray("\xFF\xFEx") << Encoding::Utf16LE << 2 << true;
    // The length is given because the literal contains a NUL, at which the constructor would
    // otherwise stop.
    QTest::newRow("UTF-16BE mark") << QByteArray("\xFE\xFF\0", 3) << Encoding::Utf16BE << 2 << true;
    // An incomplete mark has size 0, so nothing is skipped yet. The caller has to look again once
    // more bytes have arrived, even though an encoding is already reported.
    QTest::newRow("half a UTF-16 mark") << QByteArray("\xFF") << Encoding::Utf16LE << 0 << false;
    QTest::newRow("part of a UTF-8 mark") << QByteArray("\xEF\xBB") << Encoding::Utf8 << 0 << false;
    // These bytes are the character U+FF01. The first one agrees with the UTF-8 mark but the
    // second does not, so the answer is final: text, with no mark to skip.
    QTest::newRow("UTF-8 text that starts like a mark")
            << QByteArray("\xEF\xBC\x81") << Encoding::Utf8 << 0 << true;
}

void tst_ChatLogText::markOf()
{
    QFETCH(QByteArray, head);
    QFETCH(Encoding, encoding);
    QFETCH(int, size);
    QFETCH(bool, complete);

    const ChatLogText::Mark mark = ChatLogText::markOf(head);
    QCOMPARE(mark.complete, complete);
    QCOMPARE(mark.encoding, encoding);
    QCOMPARE(mark.size, size);
}

void tst_ChatLogText::takeLines_data()
{
    // Without flush, what follows the last line feed stays unconsumed. With flush it becomes a
    // line too, except for a character whose bytes are not all there. The consumed count is in
    // bytes and includes the line ends.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<bool>("flush");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qint64>("consumed");

    const auto utf8 = [](const char *name, const QByteArray &bytes, bool flush,
                         const QStringList &lines, qint64 consumed) {
        QTest::newRow(name) << bytes << Encoding::Utf8 << flush << lines << consumed;
    };
    const auto le = [](const char *name, const QString &text, bool flush, const QStringList &lines,
                       qint64 consumed) {
        QTest::newRow(name) << utf16(text) << Encoding::Utf16LE << flush << lines << consumed;
    };

    // The count is 3 + 2 + 3 bytes: both forms of line end are consumed in full but do not appear
    // in the lines.
    utf8("LF and CR LF", "a\r\nb\nc\r\n", false, {"a", "b", "c"}, 8);
    utf8("empty lines", "\n\r\n\n", false, {"", "", ""}, 4);
    utf8("unfinished line held back", "a\nbc", false, {"a"}, 2);
    utf8("unfinished line flushed", "a\nbc", true, {"a", "bc"}, 4);
    utf8("only an unfinished line", "abc", false, {}, 0);
    utf8("carriage return without line feed", "a\rb\n", false, {"a\rb"}, 4);
    // The carriage return is dropped from the text yet counted as consumed, hence 3 and not 2.
    utf8("flushed line drops its carriage return", "ab\r", true, {"ab"}, 3);
    utf8("non-ASCII", "R\xC3\xA9gion \xF0\x9F\x9A\x80\n", false,
         {QStringLiteral("R\u00e9gion \U0001F680")}, 13);
    // Three of the four bytes of a character are there. Even a flush leaves them, so that a later
    // read can decode the character whole and does not get replacement characters now.
    utf8("flush keeps back an unfinished sequence", "ab\xF0\x9F\x9A", true, {"ab"}, 2);
    utf8("flush keeps back a lone lead byte", "ab\xC3", true, {"ab"}, 2);
    utf8("invalid bytes still make a line",
         "a\xFF\xFE"
         "b\n",
         false, {QStringLiteral("a\uFFFD\uFFFDb")}, 5);
    utf8("NUL bytes are characters", QByteArray("a\0b\n", 4), false, {QString::fromUtf8("a\0b", 3)},
         4);
    utf8("nothing", "", true, {}, 0);

    le("UTF-16 lines", QStringLiteral("\uFEFFa\r\n\uFEFFb\r\n"), false,
       {QStringLiteral("\uFEFFa"), QStringLiteral("\uFEFFb")}, 16);
    le("UTF-16 header line ends", QStringLiteral("\r\n\n----\n"), false, {"", "", "----"}, 16);
    le("UTF-16 unfinished line", QStringLiteral("a\nbc"), false, {"a"}, 4);
    le("UTF-16 unfinished line flushed", QStringLiteral("a\nbc"), true, {"a", "bc"}, 8);
    // chopped(1) removes the second half of the surrogate pair. The first half stays unconsumed
    // despite the flush, which leaves the 4 bytes of "ab".
    le("UTF-16 surrogate pair held together", QStringLiteral("ab\U0001F680").chopped(1), true,
       {"ab"}, 4);
    // In little-endian order these units are 0D 0A, 0A 0D, 0A 01 and 0A 00. A search for the byte
    // 0x0A would cut the line several times over; a line end has to be looked for in whole units.
    le("UTF-16 characters that contain 0x0A bytes", QStringLiteral("\u0A0D\u0D0A\u010A\n"), false,
       {QStringLiteral("\u0A0D\u0D0A\u010A")}, 8);
    QTest::newRow("UTF-16 odd trailing byte")
            << utf16(QStringLiteral("a\nb")) + 'c' << Encoding::Utf16LE << true
            << QStringList{"a", "b"} << qint64(6);
    QTest::newRow("UTF-16BE") << utf16be(QStringLiteral("x\r\ny\n")) << Encoding::Utf16BE << false
                              << QStringList{"x", "y"} << qint64(10);
    QTest::newRow("UTF-16 with NUL characters")
            << utf16(QString::fromUtf16(u"a\0b\n", 4)) << Encoding::Utf16LE << false
            << QStringList{QString::fromUtf16(u"a\0b", 3)} << qint64(8);
}

void tst_ChatLogText::takeLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QFETCH(bool, flush);
    QFETCH(QStringList, lines);
    QFETCH(qint64, consumed);

    const ChatLogText::Lines result = ChatLogText::takeLines(bytes, encoding, flush);
    QCOMPARE(result.lines, lines);
    QCOMPARE(result.consumed, consumed);
}

void tst_ChatLogText::resumingAnywhereGivesTheSameLines_data()
{
    QTest::addColumn<Format>("format");
    QTest::newRow("client") << Format::Client;
    QTest::newRow("UTF-8") << Format::Utf8;
}

void tst_ChatLogText::resumingAnywhereGivesTheSameLines()
{
    QFETCH(Format, format);

    // The file as it grows: the client appends while reads stop at whatever size they saw.
    QByteArray file = ChatLogFixture::fileStart(format, QStringLiteral("Local"));
    const int markSize = format == Format::Client ? 2 : 0;
    const QStringList texts = {
            QStringLiteral("[ 2024.03.15 18:45:09 ] Some Pilot > <b>hi</b> & \"you\" : >"),
            QString(),
            QStringLiteral(
                    "[ 2024.03.15 18:45:10 ] R\u00e9my \u6e2c\u8a66 > o7 \U0001F680\U0001F30C"),
            QStringLiteral("[ 2024.03.15 18:45:11 ] X > \u0A0D\u010A"),
    };
    for (const QString &text : texts)
        file += ChatLogFixture::line(format, text);
    const Encoding encoding = format == Format::Client ? Encoding::Utf16LE : Encoding::Utf8;
    const QStringList expected
            = ChatLogText::takeLines(file.sliced(markSize), encoding, false).lines;
    // Guards the reference itself: the lines at the start of the file plus the four texts. Without
    // this, a takeLines that always lost the same line could still agree with itself below.
    QCOMPARE(expected.size(),
             ChatLogFixture::startLines(format, QStringLiteral("Local")).size() + texts.size());

    // Every way of cutting the growth into two reads, then random cuts into many.
    QList<QList<qsizetype>> cutSets;
    // The cuts also fall inside characters and line ends, and include both extremes, where one of
    // the two reads has no bytes at all.
    for (qsizetype cut = markSize; cut <= file.size(); ++cut)
        cutSets.append(QList<qsizetype>{cut});
    // The fixed seed gives the same cuts in each run, so a failure can be repeated.
    QRandomGenerator random(20240315);
    for (int run = 0; run < 200; ++run) {
        QList<qsizetype> cuts;
        // bounded() leaves out its upper limit; the + 1 lets a cut fall on the very end of the
        // file.
        for (int i = 0; i < 8; ++i)
            cuts.append(markSize + random.bounded(file.size() - markSize + 1));
        // A cut is the size of the file at one read, and the file only grows. Out of order, size -
        // position could become negative in the loop below.
        std::sort(cuts.begin(), cuts.end());
        cutSets.append(cuts);
    }
    for (QList<qsizetype> cuts : std::as_const(cutSets)) {
        cuts.append(file.size());
        QStringList lines;
        qint64 position = markSize;
        for (const qsizetype size : std::as_const(cuts)) {
            const ChatLogText::Lines read = ChatLogText::takeLines(
                    file.sliced(position, size - position), encoding, false);
            lines += read.lines;
            // Moves on by what was consumed and not by what was offered. With "a\nbc\n" cut at 3,
            // the first read takes 2 bytes and the second starts at the b again, so no line is
            // split or lost.
            position += read.consumed;
        }
        QCOMPARE(lines, expected);
        QCOMPARE(position, file.size());
    }
}

void tst_ChatLogText::slicesGiveTheSameLines_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<bool>("flush");
    QTest::addColumn<QByteArray>("ending");
    // For the UTF-8 rows only: the client rows leave the ending empty, because the test adds its
    // own unfinished text in UTF-16 for them.
    const QByteArray unfinished = QStringLiteral("unfinished \U0001F680").toUtf8();
    QTest::newRow("client") << Format::Client << false << QByteArray();
    QTest::newRow("client, unfinished line taken") << Format::Client << true << QByteArray();
    QTest::newRow("UTF-8") << Format::Utf8 << false << unfinished;
    QTest::newRow("UTF-8, unfinished line taken") << Format::Utf8 << true << unfinished;
    // The last whole character is known only from the bytes after it.
    QTest::newRow("UTF-8, invalid bytes taken at the end")
            << Format::Utf8 << true << QByteArray("\xFB\xFF\xA1");
}

void tst_ChatLogText::slicesGiveTheSameLines()
{
    QFETCH(Format, format);
    QFETCH(bool, flush);
    QFETCH(QByteArray, ending);

    const Encoding encoding = format == Format::Client ? Encoding::Utf16LE : Encoding::Utf8;
    QByteArray bytes = ChatLogFixture::line(format, QStringLiteral("short"))
            + ChatLogFixture::line(format, QString(300, u'\u6e2c'))
            + ChatLogFixture::line(format, QString())
            + ChatLogFixture::line(format, QStringLiteral("o7"))
            + (format == Format::Client
                       ? ChatLogFixture::encode(format, QStringLiteral("unfinished \U0001F680"))
                       : ending);
    const ChatLogText::Lines whole = ChatLogText::takeLines(bytes, encoding, flush);
    // completeLength has to give the very count that takeLines consumes, as a caller may measure
    // the stretch first and decode it later.
    QCOMPARE(ChatLogText::completeLength(bytes, encoding, flush), whole.consumed);
    // Drops the held-back bytes, so that the slices below have to use up what is left exactly.
    bytes.truncate(whole.consumed);

    // However small the slices, each ends with a line, and together they are the whole read.
    for (qint64 maximum = 1; maximum <= bytes.size(); ++maximum) {
        QStringList lines;
        for (QByteArrayView rest(bytes); !rest.isEmpty();) {
            // The maximum yields to the line: at a maximum of 1 the slice must still hold all of
            // "short" and its line end.
            const qint64 length = ChatLogText::sliceLength(rest, encoding, maximum);
            // A length of 0 would leave rest unchanged and the loop would never end.
            QVERIFY(length > 0);
            lines += ChatLogText::linesOf(rest.first(length), encoding);
            rest = rest.sliced(length);
        }
        QCOMPARE(lines, whole.lines);
    }
}

void tst_ChatLogText::resumeOffset_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("expected");

    const QByteArray mark("\xFF\xFE", 2);
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("UTF-8 complete lines") << QByteArray("a\nb\n") << qint64(4);
    QTest::newRow("UTF-8 line being written") << QByteArray("a\nbc") << qint64(2);
    // With no line end anywhere the offset is the end of the content and not its start, so what is
    // there already is not read as new.
    QTest::newRow("UTF-8 without line end") << QByteArray("abc") << qint64(3);
    // The last two bytes begin a three-byte character, so the offset falls back to the end of the
    // last whole one.
    QTest::newRow("UTF-8 stops inside a character") << QByteArray("ab\xE6\xB8") << qint64(2);
    QTest::newRow("mark only") << mark << qint64(2);
    QTest::newRow("half a mark") << QByteArray("\xFF") << qint64(0);
    QTest::newRow("UTF-16 complete lines")
            << mark + utf16(QStringLiteral("a\r\nb\r\n")) << qint64(14);
    // The mark takes 2 bytes and "a\r\n" takes 6, which makes 8; the unfinished "bc" will be read
    // again with its end.
    QTest::newRow("UTF-16 line being written")
            << mark + utf16(QStringLiteral("a\r\nbc")) << qint64(8);
    QTest::newRow("UTF-16 odd size") << mark + utf16(QStringLiteral("a\r\nb")) + '\0' << qint64(8);
    // 2 + 40000 * 2 = 80002. The odd byte at the end is half a unit and stays in front of the
    // reader.
    QTest::newRow("UTF-16 one long line")
            << mark + utf16(QString(40000, u'x')) + 'x' << qint64(80002);
    QTest::newRow("UTF-8 one long line") << QByteArray(100000, 'x') << qint64(100000);
}

void tst_ChatLogText::resumeOffset()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, expected);

    QBuffer file(&content);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // peek() leaves the file's position at the start, and three bytes are enough for the longest
    // mark, that of UTF-8.
    const ChatLogText::Mark mark = ChatLogText::markOf(file.peek(3));
    QCOMPARE(ChatLogText::resumeOffset(file, content.size(), mark), expected);
}

QTEST_GUILESS_MAIN(tst_ChatLogText)
#include "tst_chatlogtext.moc"
