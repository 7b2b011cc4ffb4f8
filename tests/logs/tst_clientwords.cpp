// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/clientwords.h"

#include <QTest>

// The clients' words: every language's line at a system entered, as its client writes it, its
// sender and the name of its Local channel.
class tst_ClientWords : public QObject
{
    Q_OBJECT

private slots:
    void enteredSystem_data();
    void enteredSystem();
    void everyRowIsRead();
    void gameSenders_data();
    void gameSenders();
    void localChannels_data();
    void localChannels();
    void withHints_data();
    void withHints();
};

void tst_ClientWords::enteredSystem_data()
{
    // An empty system in a row means that the line must not be read as a system entered.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("system");

    const auto row = [](const char *name, const char *message, const char *system) {
        QTest::newRow(name) << QString::fromUtf8(message) << QString::fromUtf8(system);
    };
    // The star after the name belongs to the client's line and not to the system, so it is cut;
    // the next row has the same line without it.
    row("English", "Channel changed to Local : Josameto*", "Josameto");
    row("English, no star", "Channel changed to Local : Josameto", "Josameto");
    // Blanks inside a name stay; only those around it are dropped.
    row("English, a name of words", "Channel changed to Local : Old Man Star*", "Old Man Star");
    // The full-width colon counts like the ASCII one, here without a blank on either side.
    row("English, a full-width colon", "Channel changed to Local\uFF1AJita", "Jita");
    row("German", "Chatkanal ge\u00e4ndert zu Lokal: Josameto*", "Josameto");
    row("German, a blank before the colon", "Chatkanal ge\u00e4ndert zu Lokal : Josameto*",
        "Josameto");
    // One language can have more than one wording, which is why everyRowIsRead() goes through a
    // list of them.
    row("German, the older wording", "Kanal gewechselt zu Lokal (local) : Josameto", "Josameto");
    row("French", "Canal chang\u00e9 en Local : Josameto*", "Josameto");
    row("French, a no-break space", "Canal chang\u00e9 en Local\u00a0: Josameto*", "Josameto");
    row("Russian", "Канал изменен на Локальный: Josameto*", "Josameto");
    row("Russian, a blank before the colon", "Канал изменен на Локальный : Josameto*", "Josameto");
    // Here text follows the name: both the star and the full stop after it have to go.
    row("Spanish", "El canal ha cambiado a Local: Josameto*.", "Josameto");
    row("Spanish, no star", "El canal ha cambiado a Local: Josameto.", "Josameto");
    // The name stands in the middle of the sentence, so the words after it must be recognised and
    // removed as well.
    row("Japanese", "チャンネル名が ローカル : Josameto* に変更されました", "Josameto");
    row("Japanese, no star", "チャンネル名が ローカル : Josameto に変更されました", "Josameto");
    row("Korean", "지역 : Josameto* 채널로 변경", "Josameto");
    row("Korean, no star", "지역 : Josameto 채널로 변경", "Josameto");
    row("Chinese", "频道更换为本地：Josameto*", "Josameto");
    // The name in the hint is preferred to the translated one that is shown between the tags.
    row("Chinese, a hint", "频道更换为本地：<localized hint=\"Jita\">吉他*</localized>", "Jita");
    row("Chinese, a hint in single quotes",
        "频道更换为本地：<localized hint='Jita'>吉他*</localized>", "Jita");
    row("Chinese, no closing tag", "频道更换为本地：<localized hint=\"Jita\">吉他*", "Jita");
    // Without a hint there is nothing to translate by, and the name is given as it was written.
    row("Chinese, the client's own name alone", "频道更换为本地：吉他*", "吉他");
    row("a coded name", "频道更换为本地：D-PNP9*", "D-PNP9");
    row("another channel that looks alike", "Channel changed to Corp : Josameto", "");
    // "Localized" begins with the channel's name, so what follows that name has to be checked as
    // well.
    row("another word after the channel", "Channel changed to Localized : Josameto", "");
    row("no colon", "Channel changed to Local Josameto", "");
    row("no system", "Channel changed to Local : ", "");
    // Once the star is cut nothing is left, and an empty name is not a system.
    row("a star alone", "Channel changed to Local : *", "");
    row("the MOTD", "Channel MOTD: welcome", "");
}

void tst_ClientWords::enteredSystem()
{
    QFETCH(QString, message);
    QFETCH(QString, system);
    // value_or() turns a missing result into an empty string, the form in which the rows write it.
    QCOMPARE(ClientWords::enteredSystem(message).value_or(QString()), system);
}

// Each row's own words make a line that it reads, from a sender and a channel it names, whatever
// language a row added later is of.
void tst_ClientWords::everyRowIsRead()
{
    for (const ClientWords::Language &language : ClientWords::languages()) {
        QVERIFY2(ClientWords::isLocalChannel(language.localChannel),
                 qPrintable(language.name.toString()));
        // A loop over an empty list would pass without checking anything, so each list must hold
        // something first.
        QVERIFY(!language.gameSenders.empty());
        for (const QStringView sender : language.gameSenders)
            QVERIFY(ClientWords::isGameSender(sender));
        QVERIFY(!language.systemEntered.empty());
        // Builds a line from the row's own words, such as "Channel changed to Local : Jita* " for
        // English, where nothing but a blank follows the star.
        for (const ClientWords::Wording &wording : language.systemEntered) {
            const QString message = wording.before.toString() + QStringLiteral(" : Jita* ")
                    + wording.after.toString();
            QCOMPARE(ClientWords::enteredSystem(message).value_or(QString()),
                     QStringLiteral("Jita"));
        }
    }
}

void tst_ClientWords::gameSenders_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("game");
    for (const char *sender : {"EVE System", "EVE-System", "Système EVE", "Система EVE",
                               "Sistema EVE", "EVE システム", "이브 시스템", "EVE系统", "EVE星系"})
        QTest::newRow(sender) << QString::fromUtf8(sender) << true;
    QTest::newRow("a pilot") << QStringLiteral("Kara Voss") << false;
    // The whole sender must match. If a beginning were enough, a pilot could pass for the game by
    // choosing such a name.
    QTest::newRow("a pilot named like it") << QStringLiteral("EVE System Jr") << false;
    // The case counts too, as it does for the channel names further down.
    QTest::newRow("another case") << QStringLiteral("eve system") << false;
}

void tst_ClientWords::gameSenders()
{
    QFETCH(QString, sender);
    QFETCH(bool, game);
    QCOMPARE(ClientWords::isGameSender(sender), game);
}

void tst_ClientWords::localChannels_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<bool>("local");
    for (const char *channel : {"Local", "Lokal", "Локальный", "ローカル", "지역", "本地"})
        QTest::newRow(channel) << QString::fromUtf8(channel) << true;
    QTest::newRow("another channel") << QStringLiteral("Intel") << false;
    QTest::newRow("another case") << QStringLiteral("local") << false;
}

void tst_ClientWords::localChannels()
{
    QFETCH(QString, channel);
    QFETCH(bool, local);
    QCOMPARE(ClientWords::isLocalChannel(channel), local);
}

void tst_ClientWords::withHints_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hinted");
    const auto row = [](const char *name, const char *text, const char *hinted) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(hinted);
    };
    row("none", "Jita +5", "Jita +5");
    // Only the shown name gives way to the hint. The star that stood behind it inside the tags is
    // kept, unlike in enteredSystem(), which cuts it.
    row("a hint", "<localized hint=\"Jita\">吉他*</localized> +5", "Jita* +5");
    row("single quotes", "<localized hint='Jita'>吉他</localized> +5", "Jita +5");
    // With no closing tag the shown name still has to end somewhere: the star and the text after
    // it survive.
    row("no closing tag", "<localized hint=\"Jita\">吉他* +5", "Jita* +5");
    // Each tag is replaced by itself. A match that ran on to the last closing tag would swallow
    // the first name's end and the second hint.
    row("two of them",
        "<localized hint=\"Jita\">吉他</localized> <localized hint=\"New Caldari\">"
        "新加达里</localized> clr",
        "Jita New Caldari clr");
    // A tag without a hint is taken away and the text inside it stays.
    row("no hint", "<localized>吉他</localized> +5", "吉他 +5");
    // The opening tag never reaches its closing bracket, so it is no tag and the text comes back
    // unchanged.
    row("a tag left open", "Jita <localized hint=\"x\"", "Jita <localized hint=\"x\"");
}

void tst_ClientWords::withHints()
{
    QFETCH(QString, text);
    QFETCH(QString, hinted);
    QCOMPARE(ClientWords::withHints(text), hinted);
}

QTEST_GUILESS_MAIN(tst_ClientWords)
#include "tst_clientwords.moc"
