// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "probeplugin.h"
#include "windowprobeserver.h"

QObject *ProbePlugin::create(const QString &name, const QString &folder)
{
    return name == QLatin1String("sentinelprobe") ? new WindowProbeServer(folder) : nullptr;
}
