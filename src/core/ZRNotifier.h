#pragma once

#include <QObject>
#include <QString>

class ZRCoreServices;

namespace velmora {

inline constexpr const char* ZRHeartbeatChangedNotification = "ZRHeartbeatChangedNotification";
inline constexpr const char* ZRTaskListUpdated = "ZRTaskListUpdated";

// The notification centre of the running program (ZRCoreServices owns it): a signal per
// notification name, posted without an object. Observers connect to the named signal
// (or to posted()).
class ZRNotifier : public QObject
{
    Q_OBJECT
public:
    static ZRNotifier& instance();
    static void post(const QString& name);

signals:
    void posted(const QString& name);
    void heartbeatChanged();
    void taskListUpdated();

private:
    friend class ::ZRCoreServices;
    ZRNotifier() = default;
};

} // namespace velmora
