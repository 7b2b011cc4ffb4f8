#include "probeplugin.h"
#include "windowprobeserver.h"

QObject *ProbePlugin::create(const QString &name, const QString &)
{
    return name == QLatin1String("sentinelprobe") ? new WindowProbeServer : nullptr;
}
