// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "documentsfolder.h"

#include <QDir>

#include <windows.h>

// Points the current user's Personal shell folder at a test's path and puts the earlier value back
// when the object is destroyed. moveTo refuses unless whyNotMovable gives an empty text, an answer
// worked out once per process from ntdll and two environment variables. It saves the old value
// before the first write, and the moved flag tells the destructor that there is something to
// restore.
static const wchar_t userShellFolders[]
        = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

static bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Asked once, before a sandbox unsets WINEPREFIX.
static QString whyNotMovableHere()
{
    if (!underWine())
        return QStringLiteral("the Documents folder is the user's own setting on Windows; it is "
                              "moved only in a Wine prefix made for the test run");
    // wine-run.sh names the prefix it made; WINEPREFIX names the one this runs in.
    const QString made = qEnvironmentVariable("CHATLOG_SENTINEL_TEST_PREFIX");
    if (made.isEmpty() || made != qEnvironmentVariable("WINEPREFIX"))
        return QStringLiteral("this Wine prefix was not made for the test run (wine-run.sh "
                              "makes one)");
    return QString();
}

QString DocumentsFolder::whyNotMovable()
{
    static const QString why = whyNotMovableHere();
    return why;
}

DocumentsFolder::~DocumentsFolder()
{
    if (moved)
        RegSetKeyValueW(HKEY_CURRENT_USER, userShellFolders, L"Personal", previousType,
                        previous.constData(), DWORD(previous.size()));
}

bool DocumentsFolder::moveTo(const QString &path, const QString &)
{
    if (!whyNotMovable().isEmpty())
        return false;
    // The shell's known folder follows the Personal shell folder.
    if (!moved) {
        // Only the first move saves the value; a second would otherwise save the test's own path
        // as the one to restore. The first query asks for the size alone, the second fetches the
        // data unexpanded, so variables in the path survive the round trip.
        DWORD size = 0;
        DWORD type = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, userShellFolders, L"Personal",
                         RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size)
            != ERROR_SUCCESS)
            return false;
        previous.resize(size);
        if (RegGetValueW(HKEY_CURRENT_USER, userShellFolders, L"Personal",
                         RRF_RT_ANY | RRF_NOEXPAND, &type, previous.data(), &size)
            != ERROR_SUCCESS)
            return false;
        previousType = type;
        // Set before the write below, so the destructor restores the value even if that write
        // fails.
        moved = true;
    }
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    return QDir().mkpath(path)
            && RegSetKeyValueW(HKEY_CURRENT_USER, userShellFolders, L"Personal", REG_EXPAND_SZ,
                               native.c_str(), DWORD((native.size() + 1) * sizeof(wchar_t)))
            == ERROR_SUCCESS;
}
