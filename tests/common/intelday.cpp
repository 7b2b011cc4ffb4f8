// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "intelday.h"
#include "chatlogfixture.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <random>

namespace IntelDay {
namespace {

using ChatLogFixture::Format;

// A system is heard again at no nearer a distance only this many steps after it was last heard.
constexpr int quickRepeatSteps = 5;
// Chat lines written to the channel in each step, apart from the restart step, which has none: 100
// steps give 99 * 8 = 792 lines.
constexpr int linesPerStep = 8;

// The entries of a data file of the project's, after its header line.
QStringList entriesOf(const QString &path)
{
    // A file that does not open gives an empty list, which IntelDay::make catches by its minimum
    // sizes. Splitting gives at least one entry even for an empty file, so there is a first one to
    // remove.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList entries = QString::fromUtf8(file.readAll()).split(u'\n');
    entries.removeFirst();
    for (QString &entry : entries)
        entry = entry.trimmed();
    entries.removeAll(QString());
    return entries;
}

// The map's table as it stands: names, gates, and the bridges added to them.
struct Map
{
    // A system is known everywhere by its index here. names and links run in step, and byFolded
    // leads from the folded name to the same index.
    QStringList names;
    QList<QList<int>> links;
    QHash<QString, int> byFolded;
    int zarzakh = -1;

    bool load()
    {
        QFile file(QStringLiteral(":/map/map.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // Two passes are needed, since a row may link to an id that stands further down. Indexes
        // are counted from the rows kept, not from the lines of the file, so a skipped line leaves
        // no gap between names and links.
        QList<QStringList> rows;
        QHash<QString, int> byId;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList fields = lines[i].trimmed().split(u'\t');
            if (fields.size() < 4)
                continue;
            byId.insert(fields[0], int(rows.size()));
            byFolded.insert(fields[1].toCaseFolded(), int(rows.size()));
            if (fields[1] == u"Zarzakh")
                zarzakh = int(rows.size());
            names.append(fields[1]);
            rows.append(fields);
        }
        for (const QStringList &row : std::as_const(rows)) {
            QList<int> to;
            // A row of just four fields yields an empty text here and so a system without links.
            // An id that no row has becomes -1 and fails the whole load.
            for (const QString &id : row.value(4).split(u',', Qt::SkipEmptyParts))
                to.append(byId.value(id, -1));
            if (to.contains(-1))
                return false;
            links.append(to);
        }
        return names.size() > 5000 && zarzakh >= 0;
    }

    int index(const QString &name) const { return byFolded.value(name.toCaseFolded(), -1); }

    // Both indexes must be valid. Distances worked out earlier do not change, so bridges have to
    // be in place before Generator::locate is called.
    void bridge(int from, int to)
    {
        links[from].append(to);
        links[to].append(from);
    }

    // The jumps to every system, or -1 where none leads; Zarzakh is no way through.
    QList<int> distances(int from) const
    {
        // A breadth-first search: systems enter the queue in order of distance, so the first
        // number a system gets is its shortest. In a chain A, B, C the jumps from A are 0, 1 and
        // 2.
        QList<int> jumps(names.size(), -1);
        jumps[from] = 0;
        QList<int> queue{from};
        // Zarzakh is never queued as a neighbour, so it is the head of the queue only when the
        // search starts there. The loop then ends at once, and every other system stays at -1.
        for (qsizetype next = 0; next < queue.size() && queue[next] != zarzakh; ++next) {
            for (const int to : links[queue[next]]) {
                if (jumps[to] >= 0 || to == zarzakh)
                    continue;
                jumps[to] = jumps[queue[next]] + 1;
                queue.append(to);
            }
        }
        return jumps;
    }
};

// The words of a message as the README has them: runs of letters, digits and dashes, without the
// dashes at their ends; folded.
QStringList wordsOf(const QString &message)
{
    // "1DQ1-A +3" gives "1dq1-a" and "3": a dash inside a word stays, while the space and the plus
    // end one. A dash standing alone is trimmed to nothing and adds no word.
    QStringList words;
    QString word;
    const auto flush = [&] {
        while (word.startsWith(u'-'))
            word.remove(0, 1);
        while (word.endsWith(u'-'))
            word.chop(1);
        if (!word.isEmpty())
            words.append(word.toCaseFolded());
        word.clear();
    };
    for (const QChar c : message) {
        if (c.isLetterOrNumber() || c == u'-')
            word += c;
        else
            flush();
    }
    // The last word has no separator after it to end it.
    flush();
    return words;
}

bool onlyLetters(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

bool isCount(const QString &word)
{
    static const QRegularExpression count(QStringLiteral("^(x?[0-9]{1,4}|[0-9]{1,4}x)$"));
    return count.match(word).hasMatch();
}

enum class Kind { Report, Clear, Question };

struct Mention
{
    int system;
    bool gate;
    Kind kind = Kind::Report;
    // Where in the words of its part it stands, and what its part says was seen.
    qsizetype word = 0;
    qsizetype length = 1;
    QString seen;
};

// A word of a message, and whether a "+" stands right before or after it (or before it and
// blanks at the start of the message) and a "*" right after it.
struct Token
{
    QString word;
    bool plus = false;
    bool star = false;
};

// The words of a message as wordsOf() has them, with what stands beside them.
QList<Token> tokensOf(const QString &message)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < message.size()) {
        if (!(message[i].isLetterOrNumber() || message[i] == u'-')) {
            ++i;
            continue;
        }
        qsizetype start = i;
        qsizetype end = i;
        while (end < message.size() && (message[end].isLetterOrNumber() || message[end] == u'-'))
            ++end;
        i = end;
        while (start < end && message[start] == u'-')
            ++start;
        while (end > start && message[end - 1] == u'-')
            --end;
        if (start == end)
            continue;
        const bool leadingPlus = tokens.isEmpty() && message.left(start).trimmed() == u"+";
        tokens.append({message.mid(start, end - start).toCaseFolded(),
                       leadingPlus || (start > 0 && message[start - 1] == u'+')
                               || (end < message.size() && message[end] == u'+'),
                       end < message.size() && message[end] == u'*'});
    }
    return tokens;
}

// What a part says was seen, as the README says it.
struct Seen
{
    QString count;
    QStringList ships;
    bool noVisual = false;
    // A count that only a report gives.
    bool marked = false;

    void add(const Seen &other)
    {
        if (count.isEmpty())
            count = other.count;
        for (const QString &ship : other.ships) {
            if (ships.size() < 3 && !ships.contains(ship))
                ships.append(ship);
        }
        noVisual = noVisual || other.noVisual;
        marked = marked || other.marked;
    }
    QString said() const
    {
        QStringList parts;
        if (!count.isEmpty())
            parts.append(count);
        parts += ships;
        if (noVisual)
            parts.append(QStringLiteral("no visual"));
        return parts.join(QStringLiteral(", "));
    }
};

// The Cyrillic letters that look like Latin ones, in words that mix them, as their Latin twins.
QString withLatinTwins(const QString &message)
{
    static const QString looks = QStringLiteral("авекмнорстухАВЕКМНОРСТУХ");
    static const QString twins = QStringLiteral("abekmhopctyxABEKMHOPCTYX");
    QString text = message;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        bool latin = false;
        bool cyrillic = false;
        while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'-')) {
            latin = latin || (text[end].unicode() < 0x80 && text[end].isLetter());
            cyrillic = cyrillic || (text[end].unicode() >= 0x400 && text[end].unicode() < 0x500);
            ++end;
        }
        for (; latin && cyrillic && i < end; ++i) {
            if (const qsizetype at = looks.indexOf(text[i]); at >= 0)
                text[i] = twins[at];
        }
        i = std::max(end, i + 1);
    }
    return text;
}

// Which systems a message names, by the README's rules.
class Finder
{
public:
    // ships are the ships' names of one word that are no common words, spellings every ship's
    // name as the game spells it, by its folded words.
    Finder(const Map &map, const QSet<QString> &common, const QSet<QString> &ships,
           const QHash<QString, QString> &spellings)
        : map(map)
        , common(common)
        , ships(ships)
        , spellings(spellings)
    {
        for (const QString &name : map.names)
            longest = std::max(longest, int(wordsOf(name).size()));
        for (auto it = spellings.cbegin(); it != spellings.cend(); ++it)
            longestShip = std::max(longestShip, int(wordsOf(it.key()).size()));
    }

    // The forms of a system's name that stand for it when no other nearby system has them.
    QStringList shortForms(int system) const
    {
        const QString folded = map.names[system].toCaseFolded();
        const QString bare = QString(folded).remove(u'-');
        QStringList forms;
        for (const QString &form :
             {bare, folded.left(4), bare.left(4), folded.left(3), bare.left(3)}) {
            if (form.size() >= 3 && !forms.contains(form) && map.index(form) < 0
                && !(onlyLetters(form) && common.contains(form)) && !spellings.contains(form))
                forms.append(form);
        }
        return forms;
    }

    // Needs calling again whenever the nearby systems change, as updateNearby does. Systems that
    // share a form land in one set, and shortFormOf then gives -1 for it.
    void setNearby(const QList<int> &systems)
    {
        fits.clear();
        for (const int system : systems) {
            for (const QString &form : shortForms(system))
                fits[form].insert(system);
        }
    }

    // The nearby system that a form stands for, or -1.
    int shortFormOf(const QString &form) const
    {
        const QSet<int> systems = fits.value(form.toCaseFolded());
        return systems.size() == 1 ? *systems.cbegin() : -1;
    }

    bool isReportWord(const QString &word) const
    {
        static const QSet<QString> words{
                "nv",      "red",      "reds", "neut",  "neuts",
                "hostile", "hostiles", "clr",  "clear", QStringLiteral("сдк")};
        return isCount(word) || words.contains(word) || ships.contains(word);
    }

    // The length in words of the ship whose name stands at i, or 0.
    qsizetype shipAt(const QStringList &words, qsizetype i) const
    {
        for (qsizetype n = std::min<qsizetype>(longestShip, words.size() - i); n >= 1; --n) {
            if (spellings.contains(words.mid(i, n).join(u' ')))
                return n;
        }
        return 0;
    }

    // The systems a part names, each with whether a "*" follows it.
    QList<Mention> find(const QString &message, QList<bool> *starred = nullptr) const
    {
        const QStringList words = wordsOf(message);
        const QList<Token> tokens = tokensOf(message);
        QList<Mention> found;
        for (qsizetype i = 0; i < words.size();) {
            int system = -1;
            qsizetype length = 1;
            for (qsizetype n = std::min<qsizetype>(longest, words.size() - i); n >= 1; --n) {
                system = map.index(words.mid(i, n).join(u' '));
                if (system >= 0) {
                    length = n;
                    break;
                }
            }
            // A ship's whole name that starts with a system's names no system.
            if (const qsizetype ship = shipAt(words, i); ship > 1 && ship > length) {
                i += ship;
                continue;
            }
            if (system < 0)
                system = shortFormOf(words[i]);
            const bool reported = (i + length < words.size() && isReportWord(words[i + length]))
                    || (i >= 1 && isReportWord(words[i - 1]))
                    || (i >= 2 && QStringList{"in", "at", "on"}.contains(words[i - 1])
                        && isReportWord(words[i - 2]));
            if (system >= 0 && length == 1 && common.contains(words[i]) && !reported)
                system = -1;
            // A system named like a ship: a mark after it that is no ship, or a place word before.
            if (system >= 0 && length == 1 && spellings.contains(words[i])) {
                const bool afterCount = i >= 1 && isCount(words[i - 1]);
                const bool markAfter = i + 1 < words.size() && isReportWord(words[i + 1])
                        && !spellings.contains(words[i + 1]);
                const bool placed = i >= 1 && QStringList{"in", "at", "on"}.contains(words[i - 1]);
                if (afterCount || !(markAfter || placed))
                    system = -1;
            }
            if (system >= 0) {
                found.append({system, i + length < words.size() && words[i + length] == u"gate",
                              Kind::Report, i, length, QString()});
                if (starred)
                    starred->append(tokens[i + length - 1].star);
            }
            i += length;
        }
        return found;
    }

    // What a part says was seen, as the README says it, the words at taken naming systems.
    Seen seenIn(const QString &part, const QSet<qsizetype> &taken) const
    {
        const QList<Token> tokens = tokensOf(part);
        const QStringList words = wordsOf(part);
        const bool dragged = part.contains(u'*') && part.contains(QStringLiteral("  "));
        static const QHash<QString, QString> nouns{{"red", "red"},         {"reds", "red"},
                                                   {"neut", "neutral"},    {"neuts", "neutral"},
                                                   {"hostile", "hostile"}, {"hostiles", "hostile"}};
        const auto free = [&](qsizetype i) {
            return i < tokens.size() && !taken.contains(i);
        };
        const auto countOf = [&](qsizetype i) {
            QString word = tokens[i].word;
            if (word.size() > 1 && (word.startsWith(u'x') || word.endsWith(u'x')))
                word.remove(u'x');
            return word.toInt();
        };
        const auto isX = [&](qsizetype i) {
            return tokens[i].word.startsWith(u'x') || tokens[i].word.endsWith(u'x');
        };
        // The length of the ship at i, none of its words naming a system.
        const auto shipLength = [&](qsizetype i) -> qsizetype {
            if (!free(i))
                return 0;
            const qsizetype length = shipAt(words, i);
            for (qsizetype k = 1; k < length; ++k) {
                if (taken.contains(i + k))
                    return 0;
            }
            return length;
        };
        Seen seen;
        QSet<QString> shipsNamed;
        const auto name = [&](qsizetype i, qsizetype length, int counted) {
            const QString folded = words.mid(i, length).join(u' ');
            const bool star = tokens[i + length - 1].star;
            if ((dragged && !star) || (common.contains(folded) && !counted && !star))
                return;
            const QString named = spellings.value(folded);
            if (seen.ships.size() >= 3 || shipsNamed.contains(named))
                return;
            shipsNamed.insert(named);
            seen.ships.append(counted ? QStringLiteral("%1 %2").arg(counted).arg(named) : named);
        };
        for (qsizetype i = 0; i < tokens.size();) {
            if (!free(i)) {
                ++i;
            } else if (isCount(tokens[i].word)) {
                const int n = countOf(i);
                const QString suffix = n == 1 ? QString() : QStringLiteral("s");
                if (free(i + 1) && nouns.contains(tokens[i + 1].word)) {
                    if (seen.count.isEmpty())
                        seen.count = QStringLiteral("%1 %2%3").arg(n).arg(
                                nouns.value(tokens[i + 1].word), suffix);
                    seen.marked = true;
                    i += 2;
                } else if (const qsizetype ship = shipLength(i + 1); !tokens[i].plus && ship) {
                    name(i + 1, ship, n);
                    seen.marked = true;
                    i += 1 + ship;
                } else {
                    if (seen.count.isEmpty())
                        seen.count = QStringLiteral("%1 hostile%2").arg(n).arg(suffix);
                    seen.marked = seen.marked || tokens[i].plus || isX(i);
                    ++i;
                }
            } else if (const qsizetype ship = shipLength(i)) {
                const qsizetype next = i + ship;
                const bool followed = free(next) && isCount(tokens[next].word);
                const bool counted = followed && (tokens[next - 1].star || isX(next));
                seen.marked = seen.marked || followed;
                name(i, ship, counted ? countOf(next) : 0);
                i = next + (counted ? 1 : 0);
            } else {
                const QString &word = tokens[i].word;
                if (nouns.contains(word) && seen.count.isEmpty())
                    seen.count = nouns.value(word)
                            + (word.endsWith(u's') ? QStringLiteral("s") : QString());
                seen.noVisual = seen.noVisual || word == u"nv";
                ++i;
            }
        }
        return seen;
    }

    // The systems of a whole message, each with the kind of the part of the message that names it
    // first and what that part says was seen, as the README parts a line.
    QList<Mention> read(const QString &line) const
    {
        const QString message = withLatinTwins(line);
        QStringList parts{QString()};
        QList<bool> asked;
        for (qsizetype i = 0; i < message.size(); ++i) {
            const QChar c = message[i];
            const bool between = i > 0 && i + 1 < message.size() && message[i - 1] == u' '
                    && message[i + 1] == u' ';
            const bool word = message.mid(i, 3).compare(u"and", Qt::CaseInsensitive) == 0
                    && (i == 0 || !message[i - 1].isLetterOrNumber())
                    && (i + 3 == message.size() || !message[i + 3].isLetterOrNumber());
            if (QStringLiteral(",;.!?/").contains(c) || ((c == u'|' || c == u'-') && between)
                || word) {
                asked.append(c == u'?');
                parts.append(QString());
                i += word ? 2 : 0;
                continue;
            }
            parts.last() += c;
        }
        asked.append(false);
        QList<std::optional<Kind>> kinds;
        QList<QList<Mention>> named;
        QList<Seen> seen;
        for (qsizetype p = 0; p < parts.size(); ++p) {
            QList<bool> starred;
            QList<Mention> found = find(parts[p], &starred);
            // Among things dragged from the game, the systems are those with a "*".
            if (parts[p].contains(u'*') && parts[p].contains(QStringLiteral("  "))
                && starred.contains(true)) {
                for (qsizetype m = found.size() - 1; m >= 0; --m) {
                    if (!starred[m])
                        found.removeAt(m);
                }
            }
            named.append(found);
            QSet<qsizetype> taken;
            for (const Mention &mention : std::as_const(named.last())) {
                for (qsizetype k = 0; k < mention.length; ++k)
                    taken.insert(mention.word + k);
            }
            seen.append(seenIn(parts[p], taken));
            const QStringList partWords = wordsOf(parts[p]);
            bool question = asked[p];
            bool clear = false;
            bool report = false;
            for (qsizetype k = 0; k < partWords.size(); ++k) {
                const QString &w = partWords[k];
                const bool clearWord = w == u"clr" || w == u"clear" || w == QStringLiteral("сдк");
                if (w == u"status" || w == u"sts")
                    question = true;
                else if (clearWord && k > 0 && partWords[k - 1] == u"not")
                    report = true;
                else if (clearWord)
                    clear = true;
                else if (isReportWord(w))
                    report = true;
            }
            std::optional<Kind> kind;
            if (question && !seen.last().marked)
                kind = Kind::Question;
            else if (clear || report || seen.last().marked)
                kind = clear ? Kind::Clear : Kind::Report;
            kinds.append(kind);
        }
        // A name that is a common word and nothing else, before a report of no system.
        for (qsizetype p = 0; p + 1 < parts.size(); ++p) {
            const QString name = wordsOf(parts[p]).join(u' ');
            const int system = map.index(name);
            if (named[p].isEmpty() && system >= 0 && common.contains(name)
                && kinds[p + 1] == Kind::Report && named[p + 1].isEmpty())
                named[p].append({system, false, Kind::Report, 0, 1, QString()});
        }
        // A report of no system tells more of the report before it.
        for (qsizetype p = parts.size() - 1; p > 0; --p) {
            if (kinds[p] == Kind::Report && named[p].isEmpty() && kinds[p - 1] == Kind::Report)
                seen[p - 1].add(seen[p]);
        }
        const QList<std::optional<Kind>> own = kinds;
        const QList<Seen> ownSeen = seen;
        for (qsizetype p = 0; p < parts.size(); ++p) {
            for (qsizetype q = p + 1; q < parts.size() && !kinds[p]; ++q) {
                kinds[p] = own[q];
                seen[p] = ownSeen[q];
            }
            for (qsizetype q = p - 1; q >= 0 && !kinds[p]; --q) {
                kinds[p] = own[q];
                seen[p] = ownSeen[q];
            }
        }
        QList<Mention> found;
        for (qsizetype p = 0; p < parts.size(); ++p) {
            for (Mention mention : std::as_const(named[p])) {
                const bool known = std::any_of(found.cbegin(), found.cend(), [&](const Mention &m) {
                    return m.system == mention.system;
                });
                mention.kind = kinds[p].value_or(Kind::Report);
                mention.seen = seen[p].said();
                if (!known)
                    found.append(mention);
            }
        }
        if (std::any_of(found.cbegin(), found.cend(), [](const Mention &m) { return !m.gate; }))
            found.removeIf([](const Mention &m) { return m.gate; });
        return found;
    }

private:
    const Map &map;
    const QSet<QString> &common;
    const QSet<QString> &ships;
    const QHash<QString, QString> &spellings;
    int longest = 1;
    int longestShip = 1;
    QHash<QString, QSet<int>> fits;
};

// system and jumps belong together: jumps holds the distances from system, and locate sets both.
// localFile is the log that receives the character's system changes, and is replaced when the
// client restarts.
struct Character
{
    QString name;
    QString id;
    int system = -1;
    QString localFile;
    QList<int> jumps;
};

// The step at which a system was last heard and how near it was then. Both decide whether a later
// report is heard again.
struct LastHeard
{
    int step;
    int jumps;
};

class Generator
{
public:
    // ships are the ships' names that stand beside a report; those written into reports are the
    // ones that name no system.
    Generator(const Map &map, const QSet<QString> &common, const QSet<QString> &ships,
              const QHash<QString, QString> &spellings, const QDateTime &sessionStart)
        : map(map)
        , common(common)
        , shipNames(ships)
        , spellings(spellings)
        , finder(this->map, common, shipNames, this->spellings)
        , sessionStart(sessionStart)
    {
        for (const QString &ship : ships) {
            if (map.index(ship) < 0)
                this->ships.append(ship);
        }
        std::sort(this->ships.begin(), this->ships.end());
    }

    Day make(int steps);

private:
    QString stamp(const QDateTime &time) const
    {
        return time.toUTC().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    }
    // count must be above zero, since it is a divisor; any therefore needs a list that is not
    // empty. The reference any returns points into that list.
    int pick(qsizetype count) { return int(random() % quint32(count)); }
    template<typename T> const T &any(const QList<T> &list) { return list[pick(list.size())]; }

    void locate(Character &character, int system);
    // The jumps from the nearest character, or -1 where none reaches it.
    int nearestJumps(int system) const;
    void updateNearby();
    // Offers the report that names these systems at this step to what waits to be heard; the
    // system it is heard of, or -1.
    int offer(const QList<Mention> &mentions, int step, bool *allowed, bool *nearer = nullptr);
    // What is heard at the end of the step, nearest first.
    QStringList endStep(int step);
    // The system's name in some letter case, or one of its short forms that stands for it alone
    // if one is asked for and there is one; shortened tells which.
    QString nameForm(int system, bool shortForm, bool *shortened = nullptr);
    QString reportTail(const QString &name);
    QString line(const QString &sender, const QString &message);
    // A report, offered to be heard; an empty message when none could be made.
    QString report(int step, bool nearOnly);
    QString chatter();

    Map map;
    const QSet<QString> &common;
    const QSet<QString> shipNames;
    const QHash<QString, QString> spellings;
    Finder finder;
    QStringList ships;
    QDateTime sessionStart;
    std::mt19937 random{20261218};
    QList<Character> characters;
    int range = 5;
    QList<int> nearby;
    QHash<int, LastHeard> lastHeard;
    // What waits to be heard at the end of this step, in the order it came.
    struct Waiting
    {
        int system;
        int jumps;
        QString text;
    };
    QList<Waiting> waiting;
    QString error;
    int clock = 0; // the seconds of the day, for the lines' times
    Tally tally;
    // The counts typed "7+" or "+ 5" in the report being made.
    int plusCounts = 0;
};

void Generator::locate(Character &character, int system)
{
    // The distances are a snapshot from the new system. After the last move of a step updateNearby
    // must run, or nearby and the short forms still belong to the old place.
    character.system = system;
    character.jumps = map.distances(system);
}

int Generator::nearestJumps(int system) const
{
    int best = -1;
    for (const Character &character : characters) {
        const int away = character.jumps[system];
        if (away >= 0 && (best < 0 || away < best))
            best = away;
    }
    return best;
}

void Generator::updateNearby()
{
    // nearby is the union of the systems within range of any character. It is sorted because picks
    // go by position and a QSet has no fixed order, and the finder gets it at once because short
    // forms are unique only among these systems.
    QSet<int> within;
    for (const Character &character : std::as_const(characters)) {
        for (int system = 0; system < map.names.size(); ++system) {
            if (character.jumps[system] >= 0 && character.jumps[system] <= range)
                within.insert(system);
        }
    }
    nearby = within.values();
    std::sort(nearby.begin(), nearby.end());
    finder.setNearby(nearby);
}

// Offers a report that names these systems at this step, as speech takes it: of those it reports
// within range of a character, nearest first, each that waits to be heard at this step takes the
// report's words, and the first that neither waits nor was heard a moment ago at no greater
// distance waits too. allowed is false where the outcome would hang on how fast the day is played.
int Generator::offer(const QList<Mention> &mentions, int step, bool *allowed, bool *nearer)
{
    *allowed = true;
    if (nearer)
        *nearer = false;
    struct Candidate
    {
        const Mention *mention;
        int from;
        int jumps;
    };
    QList<Candidate> candidates;
    for (const Mention &mention : mentions) {
        if (mention.kind != Kind::Report)
            continue;
        Candidate best{&mention, -1, -1};
        for (qsizetype c = 0; c < characters.size(); ++c) {
            const int away = characters[c].jumps[mention.system];
            if (away >= 0 && away <= range && (best.jumps < 0 || away < best.jumps))
                best = {&mention, int(c), away};
        }
        if (best.from >= 0)
            candidates.append(best);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.jumps < b.jumps; });
    int news = -1;
    for (const Candidate &candidate : std::as_const(candidates)) {
        const int system = candidate.mention->system;
        QString text = map.names[system] + QStringLiteral(", ");
        text += candidate.jumps == 0   ? QStringLiteral("in system")
                : candidate.jumps == 1 ? QStringLiteral("1 jump")
                                       : QStringLiteral("%1 jumps").arg(candidate.jumps);
        text += QStringLiteral(" from ") + characters[candidate.from].name;
        if (!candidate.mention->seen.isEmpty())
            text += QStringLiteral(", ") + candidate.mention->seen;
        // A system that waits takes the report's words, and keeps its place.
        const auto same = std::find_if(waiting.begin(), waiting.end(),
                                       [&](const Waiting &w) { return w.system == system; });
        if (same != waiting.end()) {
            *same = {system, candidate.jumps, text};
            continue;
        }
        if (news >= 0)
            continue;
        const auto last = lastHeard.constFind(system);
        if (last != lastHeard.cend() && candidate.jumps >= last->jumps) {
            if (step - last->step > quickRepeatSteps) {
                *allowed = false;
                return -1;
            }
            continue;
        }
        if (nearer)
            *nearer = last != lastHeard.cend();
        waiting.append({system, candidate.jumps, text});
        news = system;
    }
    return news;
}

QStringList Generator::endStep(int step)
{
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const Waiting &a, const Waiting &b) { return a.jumps < b.jumps; });
    QStringList heard;
    for (const Waiting &alert : std::as_const(waiting)) {
        heard.append(alert.text);
        lastHeard.insert(alert.system, {step, alert.jumps});
    }
    waiting.clear();
    return heard;
}

QString Generator::nameForm(int system, bool shortForm, bool *shortened)
{
    if (shortened)
        *shortened = false;
    // A form is used only if the finder resolves it to this very system, and if it has at most
    // five characters. With none left, the full name is used and shortened stays false.
    if (shortForm) {
        QStringList forms;
        for (const QString &form : finder.shortForms(system)) {
            if (finder.shortFormOf(form) == system && form.size() <= 5)
                forms.append(form);
        }
        if (!forms.isEmpty()) {
            if (shortened)
                *shortened = true;
            const QString form = any(forms);
            return pick(2) ? form.toUpper() : form;
        }
    }
    const QString name = map.names[system];
    switch (pick(3)) {
    case 0:
        return name.toLower();
    case 1:
        return name.toUpper();
    default:
        return name;
    }
}

// A name with what scouts write beside it.
QString Generator::reportTail(const QString &name)
{
    const int count = 1 + pick(9);
    switch (pick(9)) {
    case 0:
        return name + QStringLiteral(" +%1").arg(count);
    case 7:
        ++plusCounts;
        return name + QStringLiteral("* %1+ nv").arg(count);
    case 8:
        ++plusCounts;
        return QStringLiteral("+ %1  ").arg(count) + name + u' ' + any(ships);
    case 1:
        return name + QStringLiteral(" %1x %2").arg(count).arg(any(ships));
    case 2:
        return name + QStringLiteral(" red");
    case 3:
        return QStringLiteral("%1 reds in ").arg(count) + name;
    case 4:
        return name + QStringLiteral(" nv");
    case 5: {
        // Dragged from the game: the system, a pilot (whose name can be a ship's) and a ship.
        static const QStringList pilots{"Rook Tamsin", "Petra Vance", "Halvard"};
        return name + QStringLiteral("*  ") + any(pilots) + QStringLiteral("  ")
                + spellings.value(any(ships)) + QStringLiteral("* %1").arg(count);
    }
    default:
        return name + QStringLiteral(" %1 neuts").arg(count);
    }
}

QString Generator::line(const QString &sender, const QString &message)
{
    // Each line takes the next second, so the times rise through the files in the order they are
    // made. After 86400 lines the time starts again at 00:00:00 under the same date.
    const QTime time = QTime(0, 0).addSecs(clock++ % 86400);
    return QStringLiteral("[ 2024.03.15 %1 ] %2 > %3")
            .arg(time.toString(QStringLiteral("HH:mm:ss")), sender, message);
}

// A report, near (its system within range of a character) or far, in one of the forms scouts
// use, offered to be heard.
QString Generator::report(int step, bool nearOnly)
{
    const bool repeat = !lastHeard.isEmpty() && pick(6) == 0;
    QList<int> candidates;
    if (repeat) {
        candidates = lastHeard.keys();
        std::sort(candidates.begin(), candidates.end());
    } else if (nearOnly || pick(6) != 0) {
        candidates = nearby;
    } else {
        for (int i = 0; i < 40; ++i) {
            const int system = pick(map.names.size());
            if (!nearby.contains(system))
                candidates.append(system);
        }
    }
    for (int attempt = 0; attempt < 50 && !candidates.isEmpty(); ++attempt) {
        const int system = any(candidates);
        const bool near = nearby.contains(system);
        QString message;
        QList<int> named{system};
        QList<int> cleared;
        int gate = -1;
        bool shortened = false;
        bool besideHushed = false;
        bool parted = false;
        bool asked = false;
        bool typedCyrillic = false;
        bool wordNameComma = false;
        bool holdsSystem = false;
        int plusBefore = plusCounts;
        switch (near ? pick(18) : 0) {
        case 0:
        case 1:
        case 2:
            message = reportTail(nameForm(system, false));
            break;
        case 3:
        case 4:
        case 5:
            message = reportTail(nameForm(system, true, &shortened));
            break;
        case 6:
        case 7: {
            const int other = any(nearby);
            if (other == system)
                continue;
            named.append(other);
            message = reportTail(nameForm(system, false)) + QStringLiteral(", ")
                    + reportTail(nameForm(other, pick(2)));
            break;
        }
        case 8: {
            // Where the hostiles are, and the gate they sit on there.
            const int to = any(map.links[system]);
            gate = to;
            message = nameForm(system, false) + QStringLiteral(" +%1 on ").arg(1 + pick(5))
                    + map.names[to] + QStringLiteral(" gate");
            break;
        }
        case 9:
            message = QStringLiteral("%1 on ").arg(1 + pick(5)) + nameForm(system, false)
                    + QStringLiteral(" gate");
            gate = system;
            named.clear();
            break;
        case 10:
        case 16: {
            // Another system cleared in the same line, before or after the report.
            const int other = any(nearby);
            if (other == system)
                continue;
            cleared.append(other);
            const QString clear = pick(2) ? QStringLiteral(" clr") : QStringLiteral(" clear");
            static const QStringList separators{", ", " / ", "/", " | ", " - ", " and "};
            const QString separator = any(separators);
            message = pick(2) ? nameForm(other, false) + clear + separator
                            + reportTail(nameForm(system, false))
                              : reportTail(nameForm(system, false)) + separator
                            + nameForm(other, false) + clear;
            parted = separator != u", ";
            break;
        }
        case 12:
            // A count, then the scout asks for more.
            message = nameForm(system, false)
                    + QStringLiteral(" those +%1 do we know what ships?").arg(1 + pick(9));
            asked = true;
            break;
        case 13: {
            // A Russian keyboard's look-alike in the name.
            static const QString latin = QStringLiteral("abekmhopctyxABEKMHOPCTYX");
            static const QString looks = QStringLiteral("авекмнорстухАВЕКМНОРСТУХ");
            QString name = nameForm(system, false);
            QList<qsizetype> at;
            for (qsizetype k = 0; k < name.size(); ++k) {
                if (latin.contains(name[k]))
                    at.append(k);
            }
            if (at.size() < 2)
                continue;
            const qsizetype k = any(at);
            name[k] = looks[latin.indexOf(name[k])];
            message = reportTail(name);
            typedCyrillic = true;
            break;
        }
        case 14: {
            // A name that is a word, then what was seen there; or a pilot of such a name spoken
            // to, then a report of another system.
            QList<int> words;
            for (const int other : std::as_const(nearby)) {
                if (common.contains(map.names[other].toCaseFolded()) && other != system)
                    words.append(other);
            }
            if (pick(2) && !words.isEmpty()) {
                const int word = any(words);
                named = {word};
                static const QStringList seen{"%1 neuts", "%1 reds", "+%1", "%1x loki"};
                message = nameForm(word, false) + QStringLiteral(", ") + any(seen).arg(1 + pick(9));
            } else {
                static const QStringList pilots{"Jan", "Martha", "Pain"};
                message = any(pilots) + QStringLiteral(", ") + reportTail(nameForm(system, false));
            }
            wordNameComma = true;
            break;
        }
        case 15:
            // A ship's name that holds a system's, dragged from the game with a pilot.
            message = QStringLiteral("Amarr Shuttle  ") + nameForm(system, false)
                    + QStringLiteral("  Petra Vance");
            holdsSystem = true;
            break;
        default: {
            // A system heard a moment ago named again, with another one reported after it.
            QList<int> recent;
            for (auto it = lastHeard.cbegin(); it != lastHeard.cend(); ++it) {
                if (step - it->step <= quickRepeatSteps && it.key() != system
                    && nearby.contains(it.key()))
                    recent.append(it.key());
            }
            if (recent.isEmpty())
                continue;
            std::sort(recent.begin(), recent.end());
            const int hushed = any(recent);
            named.prepend(hushed);
            message = nameForm(hushed, false) + QStringLiteral(", ")
                    + reportTail(nameForm(system, false));
            besideHushed = true;
            break;
        }
        }
        // The day's own reading of the line must find what was meant, or the line is not used.
        const QList<Mention> mentions = finder.read(message);
        QList<int> found;
        QList<int> foundCleared;
        for (const Mention &mention : mentions) {
            if (mention.kind == Kind::Clear)
                foundCleared.append(mention.system);
            else if (mention.kind != Kind::Report)
                found.append(-1);
            else if (!mention.gate)
                found.append(mention.system);
            else if (mention.system != gate)
                found.append(-1);
        }
        // Compared element by element: Qt 6.4 compares two empty lists through a null pointer.
        if (!std::equal(found.cbegin(), found.cend(), named.cbegin(), named.cend())
            || !std::equal(foundCleared.cbegin(), foundCleared.cend(), cleared.cbegin(),
                           cleared.cend())) {
            plusCounts = plusBefore;
            continue;
        }
        const QList<Waiting> before = waiting;
        bool allowed = true;
        bool nearer = false;
        const int heard = offer(mentions, step, &allowed, &nearer);
        if (!allowed) {
            waiting = before;
            plusCounts = plusBefore;
            continue;
        }
        if (repeat)
            ++tally.repeats;
        else if (near)
            ++tally.reportsNear;
        else
            ++tally.reportsFar;
        tally.shortForms += shortened;
        tally.nearerAgain += nearer;
        tally.severalSystems += named.size() > 1;
        tally.gates += gate >= 0;
        tally.clearsBeside += !cleared.isEmpty();
        tally.dragged += message.contains(QStringLiteral("*  "));
        tally.partedOtherwise += parted;
        tally.askedAfterCount += asked;
        tally.cyrillic += typedCyrillic;
        tally.wordNameComma += wordNameComma;
        tally.shipHoldsSystem += holdsSystem;
        tally.plusCounts += plusCounts - plusBefore;
        plusCounts = plusBefore;
        // Heard of the farther one, as the nearer was heard a moment ago.
        tally.hushedBeside += besideHushed && heard == system
                && nearestJumps(named.first()) <= nearestJumps(system);
        return message;
    }
    return QString();
}

QString Generator::chatter()
{
    // Ordinary words that begin or are names of systems in range.
    QStringList words;
    // These are the words that shortForms refuses, and full names that find takes for plain talk
    // without a report word beside them. In chatter they test that ordinary speech raises nothing.
    for (const int system : std::as_const(nearby)) {
        const QString folded = map.names[system].toCaseFolded();
        for (const QString &start : {folded, folded.left(4), folded.left(3)}) {
            if (start.size() >= 3 && onlyLetters(start) && common.contains(start))
                words.append(start);
        }
    }
    static const QStringList templates{
            "%1 yet",           "%1 of them docked",   "ok %1 later",
            "%1 down",          "time to go %1",       "that was %1",
            "%1 and then some", "they are %1 now",     "%1 is what I said",
            "not yet",          "half of them docked", "man down",
    };
    QString message = any(templates);
    // Some templates have no place for a word, and QString::arg warns when there is none to fill.
    if (message.contains(u'%'))
        message = message.arg(words.isEmpty() ? QStringLiteral("fine") : any(words));
    ++tally.chatter;
    return pick(2) ? message : message.left(1).toUpper() + message.mid(1);
}

Day Generator::make(int steps)
{
    Day day;
    day.channel = QStringLiteral("Intel");
    characters = {{QStringLiteral("Kara Voss"), QStringLiteral("1111"), -1, {}, {}},
                  {QStringLiteral("Ivo Renn"), QStringLiteral("2222"), -1, {}, {}},
                  {QStringLiteral("Mira Sol"), QStringLiteral("3333"), -1, {}, {}}};
    const QStringList homes{QStringLiteral("Gonheim"), QStringLiteral("1DQ1-A"),
                            QStringLiteral("Irnin")};
    // Two bridges of Delve, as an alliance's tool pastes them.
    const QList<std::pair<QString, QString>> bridges{{"1DQ1-A", "8QT-H4"}, {"T5ZI-S", "D-PNP9"}};
    for (const auto &[from, to] : bridges) {
        day.jumpBridges += QStringLiteral("%1 @ 4-1 \u00bb %2 @ 2-3\n").arg(from, to).toUtf8();
        map.bridge(map.index(from), map.index(to));
    }
    const auto entered = [&](int system) {
        return ChatLogFixture::line(
                Format::Client,
                line(QStringLiteral("EVE System"),
                     QStringLiteral("Channel changed to Local : ") + map.names[system]));
    };
    const QString session = stamp(sessionStart);
    for (qsizetype c = 0; c < characters.size(); ++c) {
        Character &character = characters[c];
        locate(character, map.index(homes[c]));
        character.localFile = QStringLiteral("Local_%1_%2.txt").arg(session, character.id);
        day.start.append(
                {character.localFile,
                 ChatLogFixture::fileStart(Format::Client, QStringLiteral("Local"), character.name)
                         + entered(character.system)});
        day.characters.append(character.name);
    }
    day.startRange = range;
    updateNearby();

    // The channel's file, written by Ivo's client, with an hour of old reports and chatter.
    QString channelFile = QStringLiteral("%1_%2_2222.txt").arg(day.channel, session);
    QByteArray history
            = ChatLogFixture::fileStart(Format::Client, day.channel, QStringLiteral("Ivo Renn"));
    for (int i = 0; i < 200; ++i) {
        const QString message = i % 3 ? report(-1000, true) : chatter();
        history += ChatLogFixture::line(Format::Client, line(QStringLiteral("Old Scout"), message));
        endStep(-1000);
    }
    // The history is not heard, and starts no minute of silence.
    lastHeard.clear();
    tally = Tally();
    day.historyLines = 200;
    day.start.append({channelFile, history});

    const QStringList scouts{QStringLiteral("Rook Tamsin"), QStringLiteral("Zed Orlov"),
                             QStringLiteral("Ana Brightwater"), QStringLiteral("Scout 7")};
    const int restart = steps * 2 / 5;
    const int rangeChange = steps / 2;
    const QList<std::pair<int, int>> jumps{{steps / 5, 0},
                                           {steps / 5 + 1, 0},
                                           {steps * 9 / 20, 2},
                                           {steps * 7 / 10, 1},
                                           {steps * 17 / 20, 0}};
    for (int s = 0; s < steps; ++s) {
        Step step;
        for (const auto &[at, who] : jumps) {
            if (at != s)
                continue;
            Character &character = characters[who];
            locate(character, any(map.links[character.system]));
            step.writes.append({character.localFile, entered(character.system)});
            ++tally.jumps;
        }
        if (s == restart) {
            // Ivo's client starts again in the same system: new logs of Local and of the channel.
            Character &ivo = characters[1];
            const QString later = stamp(sessionStart.addSecs(60));
            ivo.localFile = QStringLiteral("Local_%1_%2.txt").arg(later, ivo.id);
            channelFile = QStringLiteral("%1_%2_2222.txt").arg(day.channel, later);
            step.writes.append(
                    {ivo.localFile,
                     ChatLogFixture::fileStart(Format::Client, QStringLiteral("Local"), ivo.name)
                             + entered(ivo.system)});
            step.writes.append({channelFile,
                                ChatLogFixture::fileStart(Format::Client, day.channel, ivo.name)});
            day.steps.append(step);
            continue;
        }
        if (s == rangeChange) {
            range = 3;
            step.range = range;
        }
        updateNearby();
        QByteArray lines;
        for (int k = 0; k < linesPerStep; ++k) {
            QString sender = any(scouts);
            QString message;
            switch (pick(20)) {
            case 0:
            case 1: {
                // "clr" also typed in part, or wholly, on a Russian keyboard.
                static const QStringList clears{" clr", " clear", " clr", " clear",
                                                " сlr", " СДК",   " сдк"};
                const QString clear = any(clears);
                message = nameForm(any(nearby), pick(2)) + clear;
                ++tally.clears;
                tally.cyrillic += clear.contains(QRegularExpression(QStringLiteral("[а-яА-Я]")));
                break;
            }
            case 2:
            case 3:
                message = pick(2)
                        ? QStringLiteral("anyone in %1?").arg(nameForm(any(nearby), false))
                        : QStringLiteral("status %1").arg(nameForm(any(nearby), pick(2)));
                ++tally.questions;
                break;
            case 4: {
                // Their own reports: the player knows.
                sender = any(characters).name;
                const QList<Waiting> waitingBefore = waiting;
                const Tally tallyBefore = tally;
                message = report(s, true);
                waiting = waitingBefore;
                tally = tallyBefore;
                ++tally.ownLines;
                break;
            }
            case 5:
                sender = pick(2) ? QStringLiteral("EVE System") : QStringLiteral("EVE-System");
                message = QStringLiteral("Channel MOTD: report hostiles in ")
                        + reportTail(map.names[any(nearby)]);
                ++tally.gameLines;
                break;
            default:
                message = pick(2) ? report(s, false) : QString();
                break;
            }
            if (message.isEmpty()) {
                message = chatter();
                // The day's own reading must find no system in it.
                if (!finder.read(message).isEmpty() && error.isEmpty())
                    error = QStringLiteral("the day's own reading finds a system in \"%1\"")
                                    .arg(message);
            }
            lines += ChatLogFixture::line(Format::Client, line(sender, message));
            ++step.lines;
        }
        step.heard = endStep(s);
        step.writes.append({channelFile, lines});
        day.steps.append(step);
    }
    day.tally = tally;
    day.error = error;
    return day;
}

} // namespace

Day make(int steps, const QDateTime &sessionStart)
{
    Day failed;
    Map map;
    if (!map.load()) {
        failed.error = QStringLiteral("the map's table did not load");
        return failed;
    }
    const QStringList words = entriesOf(QStringLiteral(":/words/common-words.txt"));
    const QSet<QString> common(words.cbegin(), words.cend());
    // The ships' names as the game spells them, by their folded words, and those of one word that
    // are no common words.
    QHash<QString, QString> spellings;
    QSet<QString> ships;
    for (const QString &ship : entriesOf(QStringLiteral(":/map/ships.txt"))) {
        const QString folded = ship.toCaseFolded();
        spellings.insert(wordsOf(ship).join(u' '), ship);
        if (wordsOf(ship) == QStringList{folded} && !common.contains(folded))
            ships.insert(folded);
    }
    if (common.size() < 5000 || ships.size() < 100) {
        failed.error = QStringLiteral("the word lists did not load");
        return failed;
    }
    Generator generator(map, common, ships, spellings, sessionStart);
    return generator.make(std::max(steps, 100));
}

} // namespace IntelDay
