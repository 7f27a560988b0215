#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// The status and headers of an HTTP answer.
class ZRHTTPResponse
{
public:
    explicit ZRHTTPResponse(int statusCode = 0, QList<QPair<QByteArray, QByteArray>> headers = {});

    int statusCode() const { return _statusCode; }
    bool statusCodeWithin200Range() const { return _statusCode >= 200 && _statusCode < 300; }
    // The first header of that name (compared without case), or an empty value.
    QByteArray valueForHTTPHeaderField(const QByteArray& field) const;
    QList<QPair<QByteArray, QByteArray>> allHeaderFields() const { return _headers; }

private:
    int _statusCode;
    QList<QPair<QByteArray, QByteArray>> _headers;
};
