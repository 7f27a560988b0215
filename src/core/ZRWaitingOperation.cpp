/*
 * Keeps one process-wide flag and text, which the outermost living instance sets and clears;
 * nested instances leave both untouched.
 */
#include "ZRWaitingOperation.h"

namespace {
// Everything runs on the interface thread: one name, no lock.
QString g_description;
bool g_running = false;
} // namespace

// _outermost is settled before the flag is set, so only an instance that found it clear resets it.
ZRWaitingOperation::ZRWaitingOperation(const QString& description) : _outermost(!g_running)
{
    if (_outermost) {
        g_running = true;
        g_description = description;
    }
}

ZRWaitingOperation::~ZRWaitingOperation()
{
    if (_outermost) {
        g_running = false;
        g_description.clear();
    }
}

bool ZRWaitingOperation::isRunning()
{
    return g_running;
}

QString ZRWaitingOperation::description()
{
    return g_description;
}

QString ZRWaitingOperation::refusal()
{
    return QStringLiteral("Velmora is busy %1. Try again when that is done.").arg(g_description);
}
