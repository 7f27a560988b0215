#pragma once

#include <QRegularExpression>
#include <QString>

// A secret as the log must never show it, in every form it takes in the texts that are
// logged: as it is; percent-encoded (in a URL or a form, "+" for a space); escaped for
// XML or HTML (named, decimal or hexadecimal references) or with backslashes (JSON and
// quoted descriptions), in any mix; and inside Base64, where it is found at each of the
// three byte offsets, so that "user:secret" in a Basic authorization is found whatever
// the user name. A Base64 run that holds it is masked whole.
class QVConcealedSecret
{
public:
    explicit QVConcealedSecret(const QString& secret);

    const QString& secret() const { return _secret; }
    QString masked(QString text, const QString& mask) const;
    // The most characters one of its forms takes.
    qsizetype longestForm() const;

private:
    QString _secret;
    QRegularExpression _written;
    QRegularExpression _inBase64;
};
