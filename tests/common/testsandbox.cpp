// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "testsandbox.h"
#include "alertspeech.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

static const QString speechMarker = QStringLiteral("\u2063said so far");

static bool writeFile(const QString &path, const QByteArray &content, QIODevice::OpenMode mode)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | mode) && file.write(content) == content.size();
}

TestSandbox::TestSandbox()
    : m_previousWorkPath(QDir::currentPath())
{
    if (!m_root.isValid())
        return;
    QDir root(m_root.path());
    root.mkpath(QStringLiteral("home/.config"));
    root.mkpath(QStringLiteral("work"));
    qputenv("HOME", QFile::encodeName(homePath()));
    // Keeps the documents folder at its default under the sandbox home, whatever the real
    // user's XDG settings say.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(homePath() + QStringLiteral("/.config")));
    qputenv("CHATLOG_SENTINEL_TTS_RECORD",
            QFile::encodeName(m_root.filePath(QStringLiteral("spoken.jsonl"))));
    qputenv("CHATLOG_SENTINEL_TTS_EVENTS",
            QFile::encodeName(m_root.filePath(QStringLiteral("engines.log"))));
    QDir::setCurrent(workPath());
}

TestSandbox::~TestSandbox()
{
    QDir::setCurrent(m_previousWorkPath);
}

QString TestSandbox::homePath() const
{
    return m_root.filePath(QStringLiteral("home"));
}

QString TestSandbox::workPath() const
{
    return m_root.filePath(QStringLiteral("work"));
}

QString TestSandbox::chatLogPath() const
{
    return homePath() + QStringLiteral("/Documents/EVE/logs/Chatlogs");
}

bool TestSandbox::makeChatLogDirectory() const
{
    return QDir().mkpath(chatLogPath());
}

bool TestSandbox::writeHomeFile(const QString &name, const QByteArray &content) const
{
    return writeFile(homePath() + u'/' + name, content, QIODevice::Truncate);
}

bool TestSandbox::writeWorkFile(const QString &name, const QByteArray &content) const
{
    return writeFile(workPath() + u'/' + name, content, QIODevice::Truncate);
}

bool TestSandbox::writeChatLog(const QString &name, const QByteArray &content) const
{
    return writeFile(chatLogPath() + u'/' + name, content, QIODevice::Truncate);
}

bool TestSandbox::appendChatLog(const QString &name, const QByteArray &content) const
{
    return writeFile(chatLogPath() + u'/' + name, content, QIODevice::Append);
}

QStringList TestSandbox::spokenTexts() const
{
    QStringList texts = recorded();
    texts.removeAll(speechMarker);
    return texts;
}

QStringList TestSandbox::recorded() const
{
    QStringList texts;
    QFile record(m_root.filePath(QStringLiteral("spoken.jsonl")));
    if (!record.open(QIODevice::ReadOnly))
        return texts;
    while (!record.atEnd()) {
        const QJsonArray entry = QJsonDocument::fromJson(record.readLine()).array();
        texts.append(entry.at(0).toString());
    }
    return texts;
}

QStringList TestSandbox::spokenTexts(AlertSpeech *speech) const
{
    const qsizetype markers = recorded().count(speechMarker);
    speech->say(speechMarker);
    if (!QTest::qWaitFor([&] { return recorded().count(speechMarker) > markers; }, 10000))
        return {QStringLiteral("(the speech engine did not catch up)")};
    return spokenTexts();
}

QStringList TestSandbox::engineEvents() const
{
    QFile events(m_root.filePath(QStringLiteral("engines.log")));
    if (!events.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(events.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
