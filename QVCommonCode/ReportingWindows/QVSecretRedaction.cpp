#include "QVSecretRedaction.h"

#include <QRegularExpression>

namespace {

const QString Masked = QStringLiteral("<redacted>");

// Field names that carry credentials in the services the program talks to.
const QString SecretName =
    QStringLiteral("(?:[A-Za-z_-]*(?:password|passwd|passphrase|secret|token|api[_-]?key|apikey|"
                   "auth[_-]?key|private[_-]?key|credential)[A-Za-z_-]*|pwd|pass|key|sid|session)");

QString replaced(QString text, const QString& pattern, const QString& replacement)
{
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    return text.replace(expression, replacement);
}

} // namespace

QString QVRedactSecrets(const QString& text)
{
    QString result = text;
    // scheme://user:password@host
    result = replaced(result, QStringLiteral("([a-z][a-z0-9+.-]*://[^/\\s:@]*):[^/\\s@]*@"),
                      QStringLiteral("\\1:") + Masked + QLatin1Char('@'));
    // Authorization: Basic ..., X-Api-Key: ..., Cookie: ...
    result = replaced(result,
                      QStringLiteral("\\b((?:proxy-)?authorization|cookie|set-cookie|x-[a-z-]*"
                                     "(?:token|key|secret|password)[a-z-]*)(\\s*:\\s*)[^\\r\\n]+"),
                      QStringLiteral("\\1\\2") + Masked);
    // "password": "..." in JSON
    result = replaced(result,
                      QStringLiteral("(\"") + SecretName +
                          QStringLiteral("\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\""),
                      QStringLiteral("\\1\"") + Masked + QLatin1Char('"'));
    // <password>...</password> in XML
    result = replaced(result,
                      QStringLiteral("(<(") + SecretName +
                          QStringLiteral(")(?:\\s[^>]*)?>)[^<]*(</\\2\\s*>)"),
                      QStringLiteral("\\1") + Masked + QStringLiteral("\\3"));
    // password=... in a query string, a form or a "key = value" text
    result = replaced(result,
                      QStringLiteral("(\\b") + SecretName +
                          QStringLiteral("\\s*[=:]\\s*[\"']?)[^&\\s;,\"'<>]+"),
                      QStringLiteral("\\1") + Masked);
    return result;
}
