// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#include "probeplugin.h"
#include "windowprobeserver.h"

#include <cstdio>
#include <cstdlib>

// The file that the program's end writes to, where the runtime's own shutdown runs: it runs the
// functions given to atexit, which a process ended at once skips.
static QByteArray exitMark;

static void markExit()
{
    if (FILE *mark = std::fopen(exitMark.constData(), "w")) {
        std::fputs("ended through the runtime\n", mark);
        std::fclose(mark);
    }
}

QObject *ProbePlugin::create(const QString &name, const QString &folder)
{
    if (name != QLatin1String("sentinelprobe"))
        return nullptr;
    exitMark = qgetenv("CHATLOG_SENTINEL_EXIT_MARK");
    if (!exitMark.isEmpty())
        std::atexit(markExit);
    return new WindowProbeServer(folder);
}
