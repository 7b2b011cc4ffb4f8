// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

// Any message a scout writes must read without fault into systems of the map, each named once,
// the same on every read; and a message of plain ASCII without markup must read the same in
// capitals, as scouts write in any case. The input is the message, in UTF-8.
#include "intel/intelreader.h"
#include "intel/starmap.h"
#include "intel/wordlist.h"

#include <QSet>

#include <cstdlib>

namespace {

// What a reading tells, in a form that compares whole.
QStringList told(const std::optional<IntelReader::Reading> &reading)
{
    QStringList told;
    if (!reading)
        return told;
    for (const IntelReader::System &named : reading->systems) {
        told.append(QStringLiteral("%1 %2 %3 %4")
                            .arg(named.system)
                            .arg(int(named.kind))
                            .arg(named.inRange)
                            .arg(named.seen.spoken().toCaseFolded()));
    }
    return told;
}

bool isPlainAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f || c == u'<')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const StarMap map = StarMap::load(StarMap::builtInPath);
    static const IntelReader reader(map, WordList::load(WordList::commonWordsPath),
                                    WordList::load(WordList::shipNamesPath));
    if (map.size() == 0)
        std::abort();

    const QString message
            = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString prefix = QStringLiteral("\uFEFF[ 2024.03.15 18:45:09 ] Scout > ");
    const QString line = prefix + message;
    const std::optional<IntelReader::Reading> reading = reader.read(u"Intel", line);
    if (!reading || reading->sender != u"Scout")
        std::abort();
    QSet<int> named;
    for (const IntelReader::System &system : reading->systems) {
        if (system.system < 0 || system.system >= map.size() || named.contains(system.system))
            std::abort();
        named.insert(system.system);
    }
    const QStringList first = told(reading);
    if (told(reader.read(u"Intel", line)) != first)
        std::abort();

    if (isPlainAscii(message)) {
        const QString capitals = prefix + message.toUpper();
        if (told(reader.read(u"Intel", capitals)) != first)
            std::abort();
    }
    return 0;
}
