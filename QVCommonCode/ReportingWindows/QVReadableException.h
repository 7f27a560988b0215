#pragma once

#include "QVExceptionInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

// An exception as the reporter window shows it to the user: labelled fields and a
// numbered stack. What is sent keeps the report's own format (reportText(), the symbol
// names one per line).
struct QVReadableField
{
    QString label;
    QString value;
};

// "What happened" (the reason), "Type" (the name), then the further information: the
// time of a crash in the user's own format, the signal, the fault address, and any other
// entry under its own name.
QList<QVReadableField> QVReadableExceptionFields(const QVExceptionInfo& exception);

// One numbered line per frame, innermost first; a frame without a symbol says so.
QString QVReadableStack(const QStringList& symbols);
