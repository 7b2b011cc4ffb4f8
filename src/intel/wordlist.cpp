// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intel/wordlist.h"

#include <QFile>

// Reads a word list from a path into a hash keyed by the case-folded entry, with any failure told
// in loadError rather than thrown.
const QString WordList::commonWordsPath = QStringLiteral(":/words/common-words.txt");
const QString WordList::shipNamesPath = QStringLiteral(":/map/ships.txt");

WordList WordList::load(const QString &path)
{
    WordList list;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        list.loadError = path + QStringLiteral(": ") + file.errorString();
        return list;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    // split() gives at least one element even for an empty file, so first() is valid and such a
    // file is reported as lacking its header.
    if (!lines.first().startsWith("# ")) {
        list.loadError = path + QStringLiteral(": line 1: no header naming the list's source");
        return list;
    }
    list.header = QString::fromUtf8(lines.first().sliced(2)).trimmed();
    list.entries.reserve(lines.size());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString entry = QString::fromUtf8(lines[i]).trimmed();
        // Skips blank lines, such as the one after a final line feed. Of entries differing only in
        // case, the last spelling stays.
        if (!entry.isEmpty())
            list.entries.insert(entry.toCaseFolded(), entry);
    }
    return list;
}
