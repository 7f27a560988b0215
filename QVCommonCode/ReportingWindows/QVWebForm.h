#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A web form's body ("application/x-www-form-urlencoded"): name=value pairs in the order
// they were added, joined by "&". Names and values are UTF-8 with every character but
// letters, digits and "-._~" percent-encoded, so "&", "=", "+", "%" and line breaks
// arrive as they were typed.
class QVWebForm
{
public:
    void append(const QString& name, const QString& value);
    QByteArray encoded() const;

    static QByteArray encodedComponent(const QString& text);

private:
    QList<QPair<QString, QString>> _pairs;
};
