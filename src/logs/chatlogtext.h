// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef CHATLOGTEXT_H
#define CHATLOGTEXT_H

#include <QByteArrayView>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

// Turning the bytes of a chat-log file into chat lines. A file is decoded in the encoding that the
// byte-order mark at its start names, or as UTF-8 without one, from whatever offset a read resumes.
namespace ChatLogText {

enum class Encoding { Utf8, Utf16LE, Utf16BE };

// The bytes of one code unit: a character boundary is at a multiple of it from the first byte after
// the mark.
constexpr int unitSize(Encoding encoding)
{
    return encoding == Encoding::Utf8 ? 1 : 2;
}

struct Mark
{
    Encoding encoding = Encoding::Utf8;
    int size = 0; // bytes of the mark at the start of the file, never part of a line
    bool complete = true; // false while the file holds only the first bytes of a mark
};

// Reads the mark from the first bytes of a file (three are enough).
Mark markOf(QByteArrayView head);

struct Lines
{
    QStringList lines;
    qint64 consumed = 0; // bytes that the lines took, line ends included
};

// Splits bytes that start at a character boundary into the lines that are complete: those that
// end at a line feed, without it and without a carriage return before it. The bytes after the
// last line feed are left unconsumed, unless flushRemainder asks to take them as a last line; even
// then a character whose bytes are not all there yet is left.
Lines takeLines(QByteArrayView bytes, Encoding encoding, bool flushRemainder);
// The bytes that takeLines would consume, found without decoding them.
qint64 completeLength(QByteArrayView bytes, Encoding encoding, bool flushRemainder);
// The lines of bytes that takeLines consumed, or of a slice of them that sliceLength cut: those
// that end at a line feed, and what follows the last line feed as a last line.
QStringList linesOf(QByteArrayView complete, Encoding encoding);
// The length of the first slice of complete lines: up to the last line feed within the first
// maximum bytes, or, when a line is longer, to the end of that line; all bytes without a line feed.
qint64 sliceLength(QByteArrayView bytes, Encoding encoding, qint64 maximum);

// The offset just after the first or the last line feed of bytes that start at a character
// boundary, or 0 when they hold none.
qint64 afterFirstLineFeed(QByteArrayView bytes, Encoding encoding);
qint64 afterLastLineFeed(QByteArrayView bytes, Encoding encoding);
// The bytes of text in the encoding.
QByteArray encode(QStringView text, Encoding encoding);

// Where reading resumes in a file whose first size bytes are skipped: just after the last line
// feed among the last bytes, so that a line being written now is later read whole, or at the last
// character boundary when there is none.
qint64 resumeOffset(QIODevice &file, qint64 size, const Mark &mark);
// The offset in the file where the bytes that takeLines would consume of those from start to size
// end, found from the end, a look back at a time, so that a large file is not read for it; start
// when the file no longer holds those bytes.
qint64 completeEnd(QIODevice &file, qint64 start, qint64 size, Encoding encoding,
                   bool flushRemainder);

} // namespace ChatLogText

#endif // CHATLOGTEXT_H
