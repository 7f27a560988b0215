#pragma once

#include "ZRHTTPResponse.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What a synchronous send hands back: the body (none when the transfer failed before it
// completed), the response (none when no answer came) and an error description (empty
// when the transfer itself went well, whatever the status code).
struct ZRHTTPReply
{
    std::optional<QByteArray> data;
    std::optional<ZRHTTPResponse> response;
    QString error;

    bool hasError() const { return !error.isEmpty(); }
    // The response's status code, or 0 without a response.
    int statusCode() const { return response ? response->statusCode() : 0; }
    // Data came back, is not empty, and no error was reported.
    bool hasData() const { return data && !data->isEmpty() && !hasError(); }
    // A status from 200 to 299 and no error.
    bool succeeded() const
    {
        return !hasError() && response && response->statusCodeWithin200Range();
    }
};
