#pragma once

#include <QString>

// What a report or a feedback message says about the program and the computer.
struct QVSystemIdentification
{
    QString osVersion = QStringLiteral("unknown"); // uname's "version" member
    QString hardware = QStringLiteral("unknown");  // uname's "machine" member
    QString bundleVersion;                         // the application's version
    QString bundleName;                            // the application's name

    static QVSystemIdentification current();
};
