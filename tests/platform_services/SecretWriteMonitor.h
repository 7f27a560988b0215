#pragma once

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>

// Watches the session bus as a monitor and counts the calls that write to the Secret
// Service (CreateItem, SetSecret, Delete), from any client. writesSoFar() first makes
// sure that every call this process sent before has reached the monitor.
class SecretWriteMonitor
{
public:
    SecretWriteMonitor();
    ~SecretWriteMonitor();
    SecretWriteMonitor(const SecretWriteMonitor&) = delete;
    SecretWriteMonitor& operator=(const SecretWriteMonitor&) = delete;

    int writesSoFar();

private:
    static GDBusMessage* filter(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                                gpointer self);

    GDBusConnection* _monitor = nullptr;
    std::mutex _mutex;
    std::condition_variable _changed;
    int _writes = 0;
    int _markersSent = 0;
    int _markersSeen = 0;
};
