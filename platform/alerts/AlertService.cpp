#include "AlertService.h"

#include <QDebug>

namespace velmora {
namespace {

// Used only until the widgets install their dialogs (a program without any window
// system): the message goes to the log and the default button answers.
class LoggingAlertService : public AlertService
{
public:
    AlertAnswer run(const Alert& alert) override
    {
        qWarning().noquote() << alert.messageText << alert.informativeText;
        return {};
    }
};

LoggingAlertService g_logging;
AlertService* g_default = &g_logging;
AlertService* g_override = nullptr;
} // namespace

AlertService& AlertService::instance()
{
    return g_override ? *g_override : *g_default;
}

void AlertService::setInstance(AlertService* service)
{
    g_override = service;
}

void setDefaultAlertService(AlertService* service)
{
    g_default = service ? service : &g_logging;
}

} // namespace velmora
