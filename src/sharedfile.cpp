// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "sharedfile.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace SharedFile {

bool openForReading(QFile &file)
{
#ifdef Q_OS_WIN
    // CreateFileW wants a null-terminated wide string, and the path gets backslashes for Qt's
    // forward slashes.
    const std::wstring path = QDir::toNativeSeparators(file.fileName()).toStdWString();
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // The descriptor owns the handle from here on, and QFile the descriptor.
    const int descriptor = _open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY);
    // Without a descriptor nothing has taken over the handle, so it is closed directly here.
    if (descriptor < 0) {
        CloseHandle(handle);
        return false;
    }
    // AutoCloseHandle makes closing the QFile close the descriptor too. When open fails, _close
    // releases the descriptor and the handle under it, so CloseHandle must not follow.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        _close(descriptor);
        return false;
    }
    return true;
#else
    return file.open(QIODevice::ReadOnly);
#endif
}

} // namespace SharedFile
