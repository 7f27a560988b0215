/*
 * Shows reporting messages through the platform's alert service, with the message and the button
 * translated here.
 */
#include "QVReportingAlert.h"

#include "PlatformServices.h"

#include <QCoreApplication>

void QVRunReportingAlert(const char* message, const QString& informativeText)
{
    velmora::Alert alert;
    alert.messageText = QCoreApplication::translate("Localizable", message);
    alert.defaultButton = QCoreApplication::translate("Localizable", "OK");
    alert.informativeText = informativeText;
    velmora::PlatformServices::current().alerts().run(alert);
}

// Takes an untranslated text and translates it; the QString overload expects one that is ready to
// show.
void QVRunReportingAlert(const char* message, const char* informativeText)
{
    QVRunReportingAlert(message, QCoreApplication::translate("Localizable", informativeText));
}
