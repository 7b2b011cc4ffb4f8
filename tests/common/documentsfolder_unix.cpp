// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "documentsfolder.h"

#include <QDir>
#include <QFile>

QString DocumentsFolder::whyNotMovable()
{
    return QString();
}

DocumentsFolder::~DocumentsFolder() = default;

bool DocumentsFolder::moveTo(const QString &path, const QString &configHome)
{
    // The desktop's user directories name it; the file is the sandbox's own and goes with it.
    QFile dirs(configHome + QStringLiteral("/user-dirs.dirs"));
    const QByteArray line = "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(path) + "\"\n";
    return QDir().mkpath(configHome) && dirs.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && dirs.write(line) == line.size();
}
