// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "logs/sharedfile.h"

#include <QFile>

namespace SharedFile {

bool openForReading(QFile &file)
{
    return file.open(QIODevice::ReadOnly);
}

} // namespace SharedFile
