// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef PROBEPLUGIN_H
#define PROBEPLUGIN_H

#include <QGenericPlugin>

// Loaded into the program under test through QT_QPA_GENERIC_PLUGINS=sentinelprobe, or
// sentinelprobe:FOLDER for commands through files in FOLDER (WindowProbeServer). With
// CHATLOG_SENTINEL_EXIT_MARK naming a file, the program's end writes it when the runtime's own
// shutdown runs.
class ProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "probe.json")

public:
    QObject *create(const QString &name, const QString &folder) override;
};

#endif // PROBEPLUGIN_H
