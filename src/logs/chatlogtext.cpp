// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/chatlogtext.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>

namespace ChatLogText {

qint64 afterLastLineFeed(QByteArrayView bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        // 0x0A never occurs inside a multi-byte UTF-8 sequence.
        return bytes.lastIndexOf('\n') + 1;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const char low = encoding == Encoding::Utf16LE ? '\n' : '\0';
        const char high = encoding == Encoding::Utf16LE ? '\0' : '\n';
        // Starts at the last whole code unit, leaving out an odd trailing byte: with 5 bytes, i
        // starts at 2. Steps of two keep the search on code units; in UTF-16LE the bytes 41 0A 00
        // 42 hold 0A 00 across two characters, which is no line feed.
        for (qint64 i = (bytes.size() & ~qint64(1)) - 2; i >= 0; i -= 2) {
            if (bytes[i] == low && bytes[i + 1] == high)
                return i + 2;
        }
        return 0;
    }
    }
    return 0;
}

qint64 afterFirstLineFeed(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return bytes.indexOf('\n') + 1;
    const char low = encoding == Encoding::Utf16LE ? '\n' : '\0';
    const char high = encoding == Encoding::Utf16LE ? '\0' : '\n';
    for (qint64 i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == low && bytes[i + 1] == high)
            return i + 2;
    }
    return 0;
}

// The length of the longest prefix of bytes that ends at a character boundary.
static qint64 wholeCharacters(QByteArrayView bytes, Encoding encoding)
{
    qint64 end = bytes.size();
    if (encoding == Encoding::Utf8) {
        // Leave out a multi-byte sequence whose last bytes have not been written yet.
        qint64 lead = end;
        // Steps back over at most three continuation bytes, so that bytes[lead - 1] is the byte
        // that should open the last sequence.
        while (lead > 0 && end - lead < 3 && (uchar(bytes[lead - 1]) & 0xC0) == 0x80)
            --lead;
        // There are no bytes, or only continuation bytes, so no lead byte tells how many are due.
        if (lead == 0)
            return end;
        const uchar first = uchar(bytes[lead - 1]);
        // The continuation bytes that the lead byte calls for. For E2 82, needed is 2 but only one
        // follows, so the result is 0 and both bytes wait for the third.
        const qint64 needed = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
        return end - lead < needed ? lead - 1 : end;
    }
    end &= ~qint64(1);
    if (end >= 2) {
        // The high byte of the last code unit; 0xD8 to 0xDB there marks a high surrogate.
        const qint64 highByte = encoding == Encoding::Utf16LE ? end - 1 : end - 2;
        // A high surrogate waits for its low half.
        if ((uchar(bytes[highByte]) & 0xFC) == 0xD8)
            end -= 2;
    }
    return end;
}

static QStringConverter::Encoding converterEncoding(Encoding encoding)
{
    return encoding == Encoding::Utf8       ? QStringConverter::Utf8
            : encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE
                                            : QStringConverter::Utf16BE;
}

QByteArray encode(QStringView text, Encoding encoding)
{
    QStringEncoder encoder(converterEncoding(encoding), QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

static QString decode(QByteArrayView bytes, Encoding encoding)
{
    // The file's own mark is skipped before decoding; a U+FEFF here belongs to a line, and
    // every read must keep it alike, wherever it started.
    QStringDecoder decoder(converterEncoding(encoding),
                           QStringConverter::Flag::Stateless
                                   | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

Mark markOf(QByteArrayView head)
{
    static const struct
    {
        QByteArrayView bytes;
        Encoding encoding;
    } marks[] = {
            {QByteArrayView("\xEF\xBB\xBF", 3), Encoding::Utf8},
            {QByteArrayView("\xFF\xFE", 2), Encoding::Utf16LE},
            {QByteArrayView("\xFE\xFF", 2), Encoding::Utf16BE},
    };
    for (const auto &mark : marks) {
        if (head.startsWith(mark.bytes))
            return {mark.encoding, int(mark.bytes.size()), true};
        // The file may have been caught while its mark was being written: a lone FF gives complete
        // = false, and the encoding is not settled until more bytes arrive.
        if (!head.isEmpty() && head.size() < mark.bytes.size() && mark.bytes.startsWith(head))
            return {mark.encoding, 0, false};
    }
    return {};
}

static void appendLine(QStringList &lines, QStringView line)
{
    lines.append((line.endsWith(u'\r') ? line.chopped(1) : line).toString());
}

Lines takeLines(QByteArrayView bytes, Encoding encoding, bool flushRemainder)
{
    Lines result;
    // The length is settled on the bytes, before decoding, so that consumed counts file bytes and
    // not decoded characters.
    result.consumed = completeLength(bytes, encoding, flushRemainder);
    result.lines = linesOf(bytes.first(result.consumed), encoding);
    return result;
}

QStringList linesOf(QByteArrayView complete, Encoding encoding)
{
    QStringList lines;
    const QString text = decode(complete, encoding);
    // A text that ends with a line feed leaves an empty last piece, which is no line.
    const QList<QStringView> pieces = QStringView(text).split(u'\n');
    // Only the last piece is dropped when empty; blank lines in between are kept, so "a\n\nb\n"
    // gives "a", "" and "b".
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i + 1 < pieces.size() || !pieces[i].isEmpty())
            appendLine(lines, pieces[i]);
    }
    return lines;
}

qint64 completeLength(QByteArrayView bytes, Encoding encoding, bool flushRemainder)
{
    const qint64 lineEnd = afterLastLineFeed(bytes, encoding);
    return flushRemainder ? lineEnd + wholeCharacters(bytes.sliced(lineEnd), encoding) : lineEnd;
}

qint64 sliceLength(QByteArrayView bytes, Encoding encoding, qint64 maximum)
{
    if (bytes.size() <= maximum)
        return bytes.size();
    // Cutting inside a code unit would misalign both searches below.
    maximum -= maximum % unitSize(encoding);
    const qint64 lineEnd = afterLastLineFeed(bytes.first(maximum), encoding);
    if (lineEnd > 0)
        return lineEnd;
    // No line ends within maximum, so the slice grows to the end of its first line: with maximum
    // 10 and a UTF-8 line feed at offset 14, the search returns 5 and the slice is 15 bytes.
    const qint64 longLineEnd = afterFirstLineFeed(bytes.sliced(maximum), encoding);
    return longLineEnd > 0 ? maximum + longLineEnd : bytes.size();
}

// A chat line is far shorter than this; a longer look back would only cost time.
static constexpr qint64 lookBack = 64 * 1024;

qint64 resumeOffset(QIODevice &file, qint64 size, const Mark &mark)
{
    // The mark's size is not known yet, so the file is later read from its start.
    if (!mark.complete)
        return 0;
    qint64 from = qMax(qint64(mark.size), size - lookBack);
    // Moves forward to a code unit boundary counted from the mark. For UTF-16 with a mark of 2
    // bytes and size 70001, from is 4465 and becomes 4466. In UTF-8 it may still fall inside a
    // character, which disturbs neither the line feed search nor the check of the last character.
    from += (from - mark.size) % unitSize(mark.encoding);
    if (from >= size || !file.seek(from))
        return qMax(qint64(mark.size), size);
    const QByteArray bytes = file.read(size - from);
    const qint64 end = afterLastLineFeed(bytes, mark.encoding);
    return from + (end > 0 ? end : wholeCharacters(bytes, mark.encoding));
}

qint64 completeEnd(QIODevice &file, qint64 start, qint64 size, Encoding encoding,
                   bool flushRemainder)
{
    // The looks, from the last on; the first whole characters of each start a character.
    QList<QByteArray> looks;
    // Each look ends where the one after it began, so the looks join without a gap. Each also
    // begins a whole number of code units after start, so no line feed is split between two of
    // them.
    for (qint64 from = size; from > start;) {
        const qint64 to = from;
        from = qMax(start, from - lookBack);
        from += (from - start) % unitSize(encoding);
        if (!file.seek(from))
            return start;
        looks.prepend(file.read(to - from));
        // A short read means that the file changed meanwhile; returning start consumes nothing.
        if (looks.first().size() != to - from)
            return start;
        const qint64 lineEnd = afterLastLineFeed(looks.first(), encoding);
        // Without a line feed as far back as start, lineEnd is 0 and complete equals start, so an
        // unfinished line is consumed only on a flush.
        if (lineEnd > 0 || from == start) {
            const qint64 complete = from + lineEnd;
            if (!flushRemainder)
                return complete;
            // The unfinished line may run through several looks. lineEnd is an offset in the first
            // of them, so it holds in the joined bytes too.
            const QByteArray remainder = looks.join().sliced(lineEnd);
            return complete + wholeCharacters(remainder, encoding);
        }
    }
    return start;
}

} // namespace ChatLogText
