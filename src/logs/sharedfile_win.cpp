// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/sharedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace SharedFile {

// The path in the form that has no length limit: "\\?\C:\..." or "\\?\UNC\server\share\...".
static std::wstring longPath(const QString &fileName)
{
    const QString native
            = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()));
    if (native.startsWith(QStringLiteral("\\\\?\\")))
        return native.toStdWString();
    if (native.startsWith(QStringLiteral("\\\\")))
        return (QStringLiteral("\\\\?\\UNC\\") + native.mid(2)).toStdWString();
    return (QStringLiteral("\\\\?\\") + native).toStdWString();
}

bool openForReading(QFile &file)
{
    const HANDLE handle = CreateFileW(longPath(file.fileName()).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // The descriptor owns the handle from here on, and QFile the descriptor.
    const int descriptor = _open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return false;
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        _close(descriptor);
        return false;
    }
    return true;
}

QDateTime lastWritten(const QFile &file)
{
    const int descriptor = file.handle();
    FILETIME written;
    if (descriptor < 0
        || !GetFileTime(HANDLE(_get_osfhandle(descriptor)), nullptr, nullptr, &written))
        return QDateTime();
    // In 100 ns since 1601-01-01, which is 11,644,473,600 s before the epoch.
    const qint64 ticks = (qint64(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    return QDateTime::fromMSecsSinceEpoch(ticks / 10'000 - 11'644'473'600'000, QTimeZone::utc());
}

} // namespace SharedFile
