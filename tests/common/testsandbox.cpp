// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "testsandbox.h"
#include "alertspeech.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>

static const wchar_t userShellFolders[]
        = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
#endif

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
    // Settings in files of the home's, on every platform, even where the program keeps them in
    // the registry.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       homePath() + QStringLiteral("/.config"));
#ifdef Q_OS_WIN
    if (!redirectDocuments(homePath() + QStringLiteral("/Documents")))
        qFatal("test sandbox: cannot redirect the Documents folder");
#endif
}

TestSandbox::~TestSandbox()
{
    QDir::setCurrent(m_previousWorkPath);
#ifdef Q_OS_WIN
    if (m_documentsRedirected) {
        RegSetKeyValueW(HKEY_CURRENT_USER, userShellFolders, L"Personal", m_previousDocumentsType,
                        m_previousDocuments.constData(), DWORD(m_previousDocuments.size()));
    }
#endif
}

bool TestSandbox::redirectDocuments(const QString &path)
{
#ifdef Q_OS_WIN
    // The shell's known folder follows the user's "Personal" shell folder.
    if (!m_documentsRedirected) {
        DWORD size = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, userShellFolders, L"Personal",
                         RRF_RT_ANY | RRF_NOEXPAND, &m_previousDocumentsType, nullptr, &size)
            != ERROR_SUCCESS)
            return false;
        m_previousDocuments.resize(size);
        if (RegGetValueW(HKEY_CURRENT_USER, userShellFolders, L"Personal",
                         RRF_RT_ANY | RRF_NOEXPAND, &m_previousDocumentsType,
                         m_previousDocuments.data(), &size)
            != ERROR_SUCCESS)
            return false;
        m_documentsRedirected = true;
    }
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    return QDir().mkpath(path)
            && RegSetKeyValueW(HKEY_CURRENT_USER, userShellFolders, L"Personal", REG_EXPAND_SZ,
                               native.c_str(), DWORD((native.size() + 1) * sizeof(wchar_t)))
            == ERROR_SUCCESS;
#else
    // The desktop's user directories name it.
    return QDir().mkpath(homePath() + QStringLiteral("/.config"))
            && writeHomeFile(QStringLiteral(".config/user-dirs.dirs"),
                             "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(path) + "\"\n");
#endif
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
