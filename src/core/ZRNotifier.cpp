/*
 * Turns a posted name into signals on the notifier in use: two names emit their own signal first,
 * and every name emits posted.
 */
#include "ZRNotifier.h"

#include "ZRCoreServices.h"

namespace velmora {

ZRNotifier& ZRNotifier::instance()
{
    return ZRCoreServices::current().notifier();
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
