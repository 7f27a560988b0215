#include "ZRNotifier.h"

namespace velmora {

ZRNotifier& ZRNotifier::instance()
{
    static ZRNotifier notifier;
    return notifier;
}

void ZRNotifier::post(const QString& name)
{
    ZRNotifier& n = instance();
    if (name == QLatin1String(ZRHeartbeatChangedNotification))
        emit n.heartbeatChanged();
    else if (name == QLatin1String(ZRTaskListUpdated))
        emit n.taskListUpdated();
    emit n.posted(name);
}

} // namespace velmora
