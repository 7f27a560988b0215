#include "QVSystemIdentification.h"

#include <QCoreApplication>

#include <sys/utsname.h>

QVSystemIdentification QVSystemIdentification::current()
{
    QVSystemIdentification identification;
    struct utsname system = {};
    if (::uname(&system) == 0) {
        identification.osVersion = QString::fromUtf8(system.version);
        identification.hardware = QString::fromUtf8(system.machine);
    }
    identification.bundleVersion = QCoreApplication::applicationVersion();
    identification.bundleName = QCoreApplication::applicationName();
    return identification;
}
