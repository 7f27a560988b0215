#include "QVWebForm.h"

#include <QUrl>

void QVWebForm::append(const QString& name, const QString& value)
{
    _pairs.append({name, value});
}

QByteArray QVWebForm::encoded() const
{
    QByteArray body;
    for (const auto& [name, value] : _pairs) {
        if (!body.isEmpty())
            body += '&';
        body += encodedComponent(name) + '=' + encodedComponent(value);
    }
    return body;
}

QByteArray QVWebForm::encodedComponent(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}
