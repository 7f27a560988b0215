#include "QVConcealedSecret.h"

#include <QStringList>

#include <algorithm>

namespace {

// Hexadecimal digits in either case.
QString anyCaseHex(uint value, int width)
{
    QString pattern;
    for (const QChar digit : QString::number(value, 16).rightJustified(width, u'0')) {
        if (digit.isLetter())
            pattern += u'[' + digit + digit.toUpper() + u']';
        else
            pattern += digit;
    }
    return pattern;
}

// One character of the secret (a whole code point) in any of its written forms.
QString anyFormOf(char32_t codePoint)
{
    const QString text = QString::fromUcs4(&codePoint, 1);
    QStringList forms{QRegularExpression::escape(text)};
    if (codePoint == U' ')
        forms << QStringLiteral("\\+");
    QString percent;
    for (const char byte : text.toUtf8())
        percent += u'%' + anyCaseHex(uchar(byte), 2);
    forms << percent;
    forms << QStringLiteral("&#0{0,4}%1;").arg(uint(codePoint))
          << QStringLiteral("&#[xX]0{0,4}") + anyCaseHex(codePoint, 1) + u';';
    static const QList<QPair<char32_t, const char*>> named = {
        {U'&', "&amp;"}, {U'<', "&lt;"}, {U'>', "&gt;"}, {U'"', "&quot;"}, {U'\'', "&apos;"}};
    for (const auto& [character, entity] : named) {
        if (character == codePoint)
            forms << QString::fromLatin1(entity);
    }
    if (codePoint == U'"' || codePoint == U'\\' || codePoint == U'/')
        forms << QStringLiteral("\\\\") + QRegularExpression::escape(text);
    if (codePoint <= 0xFFFF)
        forms << QStringLiteral("\\\\u") + anyCaseHex(codePoint, 4);
    return QStringLiteral("(?:") + forms.join(u'|') + u')';
}

// A Base64 character, also percent-encoded where a URL or form carried it.
QString base64Character(QChar character)
{
    if (character == u'+')
        return QStringLiteral("(?:\\+|%2[bB])");
    if (character == u'/')
        return QStringLiteral("(?:/|%2[fF])");
    return character;
}

// The Base64 characters that only the secret's bytes decide, when the secret starts at
// this offset into a group of three bytes; empty when they are too few to tell the
// secret from ordinary text.
QString base64Core(const QByteArray& bytes, int offset)
{
    const QByteArray encoded = (QByteArray(offset, '\0') + bytes).toBase64();
    const qsizetype firstBit = 8 * offset;
    const qsizetype endBit = firstBit + 8 * bytes.size();
    const qsizetype first = (firstBit + 5) / 6;
    const qsizetype end = endBit / 6;
    if (end - first < 4)
        return {};
    QString core;
    for (qsizetype i = first; i < end; ++i)
        core += base64Character(QChar::fromLatin1(encoded.at(i)));
    return core;
}

bool isBase64Letter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'+' || c == u'/';
}

// 3 for a percent-encoded "+" or "/" (or "=" when padding) at start, else 0.
qsizetype percentEncodedAt(const QString& text, qsizetype start, bool padding)
{
    if (start < 0 || start + 3 > text.size() || text.at(start) != u'%')
        return 0;
    const QString code = text.mid(start + 1, 2).toUpper();
    return code == u"2B" || code == u"2F" || (padding && code == u"3D") ? 3 : 0;
}

// How long the Base64 character that ends just before `end` is written; 0 for none.
qsizetype letterBefore(const QString& text, qsizetype end)
{
    if (const qsizetype length = percentEncodedAt(text, end - 3, false))
        return length;
    return end >= 1 && isBase64Letter(text.at(end - 1)) ? 1 : 0;
}

qsizetype letterAt(const QString& text, qsizetype start)
{
    if (const qsizetype length = percentEncodedAt(text, start, false))
        return length;
    return start < text.size() && isBase64Letter(text.at(start)) ? 1 : 0;
}

qsizetype paddingAt(const QString& text, qsizetype start)
{
    if (percentEncodedAt(text, start, true) && text.at(start + 2).toUpper() == u'D')
        return 3;
    return start < text.size() && text.at(start) == u'=' ? 1 : 0;
}

} // namespace

QVConcealedSecret::QVConcealedSecret(const QString& secret) : _secret(secret)
{
    QString written;
    for (const char32_t codePoint : secret.toUcs4())
        written += anyFormOf(codePoint);
    _written.setPattern(written);

    QStringList cores;
    for (int offset = 0; offset < 3; ++offset) {
        if (const QString core = base64Core(secret.toUtf8(), offset); !core.isEmpty())
            cores << core;
    }
    if (!cores.isEmpty())
        _inBase64.setPattern(QStringLiteral("(?:") + cores.join(u'|') + u')');
}

QString QVConcealedSecret::masked(QString text, const QString& mask) const
{
    text.replace(_written, mask);
    if (_inBase64.pattern().isEmpty())
        return text;
    // The whole run of Base64 around each place where the secret shows in it.
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator found = _inBase64.globalMatch(text);
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        if (match.capturedStart() < copied)
            continue;
        qsizetype start = match.capturedStart();
        while (const qsizetype length = letterBefore(text, start))
            start -= length;
        qsizetype end = match.capturedEnd();
        while (const qsizetype length = letterAt(text, end))
            end += length;
        while (const qsizetype length = paddingAt(text, end))
            end += length;
        start = std::max(start, copied);
        result.append(QStringView(text).mid(copied, start - copied));
        result.append(mask);
        copied = end;
    }
    if (copied == 0)
        return text;
    result.append(QStringView(text).mid(copied));
    return result;
}

qsizetype QVConcealedSecret::longestForm() const
{
    // No written form of a character is longer ("&#x0000" and six digits and ";" the
    // longest); a Base64 form is shorter.
    return 16 * _secret.size();
}
