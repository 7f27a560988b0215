#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

// One exception as the reporter sees it: its name, reason and further information,
// and its call stack, innermost first, as return addresses in this process and/or as
// function names (one per frame, empty where no symbol was found).
//
// A C++ exception has no name of its own: a QVException gives its own; any other is
// named after its type ("std::runtime_error"), with what() as the reason.
struct QVExceptionInfo
{
    QString name;
    QString reason;
    QVariantMap userInfo;
    std::vector<void*> callStackReturnAddresses;
    QStringList callStackSymbols;

    // The exception being handled (call inside a catch block). Its stack is the one
    // recorded where it was thrown, else the one its QVException recorded at
    // construction, else the caller's. Texts that look like passwords or tokens are
    // masked. An empty name when no exception is being handled.
    static QVExceptionInfo fromCurrentException();

    // "RSSDownloadFailed", "RSSParseFailed" and the accessibility exception are never
    // reported.
    bool isIgnored() const;

    // Fills callStackSymbols from callStackReturnAddresses, in this process.
    void symbolicate();

    // The "exception" field of a report:
    // "Name: <name>\nReason: <reason>\nFurther info: <description of userInfo>".
    QString reportText() const;
};

// A dictionary written the way the report's "Further info" shows it: "(null)" for an
// empty one, else "{\n    key = value;\n}" with the keys in order.
QString QVDescriptionOfUserInfo(const QVariantMap& userInfo);
