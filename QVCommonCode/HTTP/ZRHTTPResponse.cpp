/*
 * Keeps an answer's status and its headers in the order given, repeats included, and looks names
 * up by a linear scan.
 */
#include "ZRHTTPResponse.h"

ZRHTTPResponse::ZRHTTPResponse(int statusCode, QList<QPair<QByteArray, QByteArray>> headers)
    : _statusCode(statusCode), _headers(std::move(headers))
{
}

QByteArray ZRHTTPResponse::valueForHTTPHeaderField(const QByteArray& field) const
{
    for (const auto& [name, value] : _headers) {
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}
