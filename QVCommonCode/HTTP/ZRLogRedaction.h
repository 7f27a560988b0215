#pragma once

#include <QString>

// Log lines never carry a secret. Some services want a token or a password in the URL
// itself; before a URL is logged, the values of query keys that name a secret (token,
// password, key, secret, session, signature and the like) and the password of a
// "user:password@" part are masked.
class ZRLogRedaction
{
public:
    static QString redactedURL(const QString& urlText);
    static bool isSecretQueryKey(const QString& key);
    static QString mask() { return QStringLiteral("********"); }
};
