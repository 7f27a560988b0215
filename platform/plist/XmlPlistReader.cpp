/*
 * Reads an XML property list by recursive descent over a stream of tokens. One routine finds the
 * next tag, another turns the element there into a value, and containers call both in turn until
 * their own end tag. The routines share the stream position, so each value must stop exactly on
 * its end tag for its caller to go on. They also share a running count of values and a single
 * error text, which stays empty when the XML parser's own message is the one to report.
 */
#include "PlistConversion.h"
#include "PlistFormats.h"

#include <QXmlStreamReader>

#include <limits>

namespace velmora::plist_formats {

namespace {

const QString kUidKey = QStringLiteral("CF$UID");

// Reads an XML property list element by element, counting values and nesting as it goes.
class XmlReader
{
public:
    explicit XmlReader(const QByteArray& bytes) : _xml(bytes) {}

    // Meant for one call, as it uses up the stream. *error is written only on failure and may be
    // null.
    std::optional<QVariant> read(QString* error)
    {
        std::optional<QVariant> result = document();
        // The parser can fail after the last value was built, for instance on malformed text
        // behind it, so a result counts only if the stream ended without an error.
        if (result && _xml.hasError())
            result = fail(QString());
        if (!result && error)
            *error =
                _error.isEmpty()
                    ? QStringLiteral("The data is not a property list: %1").arg(_xml.errorString())
                    : _error;
        return result;
    }

private:
    // Keeps the first reason that is not empty, so outer levels cannot replace a precise message
    // from further in. An empty reason leaves room for a later one and otherwise makes read() use
    // the parser's message.
    std::nullopt_t fail(const QString& reason)
    {
        if (_error.isEmpty())
            _error = reason;
        return std::nullopt;
    }
    std::nullopt_t damaged(const QString& what)
    {
        return fail(QStringLiteral("The XML property list is damaged: %1 (line %2).")
                        .arg(what)
                        .arg(_xml.lineNumber()));
    }

    // Moves to the next start or end tag, past white space, comments and the like.
    bool nextTag()
    {
        while (!_xml.atEnd()) {
            switch (_xml.readNext()) {
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::Characters:
                if (!_xml.isWhitespace()) {
                    damaged(QStringLiteral("text stands where a value belongs"));
                    return false;
                }
                break;
            case QXmlStreamReader::Invalid:
                fail(QString()); // the reader's own error says what
                return false;
            default:
                break; // the declaration, the document type, comments
            }
        }
        fail(QString());
        return false;
    }

    std::optional<QVariant> document()
    {
        if (!nextTag())
            return std::nullopt;
        // Property lists come wrapped in <plist>; a bare value is taken too.
        const bool wrapped = _xml.name() == QLatin1String("plist");
        // An end tag here means an empty <plist>. If nextTag has already recorded a reason, that
        // one stays.
        if (wrapped && (!nextTag() || !_xml.isStartElement()))
            return damaged(QStringLiteral("<plist> holds no value"));
        std::optional<QVariant> result = value(0);
        if (!result)
            return std::nullopt;
        if (wrapped && (!nextTag() || !_xml.isEndElement()))
            return damaged(QStringLiteral("<plist> holds more than one value"));
        // Comments and white space may still follow. Running to the end also lets the parser check
        // the rest of the document.
        while (!_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = _xml.readNext();
            if (token == QXmlStreamReader::StartElement ||
                (token == QXmlStreamReader::Characters && !_xml.isWhitespace()))
                return damaged(QStringLiteral("something follows the property list"));
        }
        return result;
    }

    // The value whose start tag was just read; ends on its end tag.
    std::optional<QVariant> value(int depth)
    {
        // XML has no shared objects, so the fixed maximum applies here and not valueLimit().
        // Exactly kMaxValues values are still accepted.
        if (++_values > PlistConversion::kMaxValues)
            return fail(tooManyValuesReason(PlistConversion::kMaxValues));
        // Checked before going into a container, so hostile nesting ends in an error and not in an
        // exhausted stack.
        if (depth > PlistConversion::kMaxDepth)
            return fail(tooDeepReason());
        const QStringView name = _xml.name();
        if (name == QLatin1String("dict"))
            return dictionary(depth);
        if (name == QLatin1String("array"))
            return array(depth);
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            // Settled before the text is read, because name is a view into the parser's current
            // token and does not outlast it.
            const bool truth = name == QLatin1String("true");
            if (!_xml.readElementText().trimmed().isEmpty())
                return damaged(QStringLiteral("a boolean holds text"));
            return QVariant(truth);
        }
        // A copy, for the same reason: the tag is still compared after readElementText has moved
        // on.
        const QString tag = name.toString();
        const QString text = _xml.readElementText();
        if (_xml.hasError())
            return fail(QString());
        // Strings keep their white space, unlike the numbers and dates below.
        if (tag == QLatin1String("string"))
            return QVariant(text);
        if (tag == QLatin1String("integer"))
            return integer(text.trimmed());
        if (tag == QLatin1String("real"))
            return real(text.trimmed());
        if (tag == QLatin1String("date"))
            return date(text.trimmed());
        if (tag == QLatin1String("data"))
            return data(text);
        return damaged(QStringLiteral("<%1> is no property list value").arg(tag));
    }

    std::optional<QVariant> dictionary(int depth)
    {
        QVariantMap map;
        while (nextTag() && _xml.isStartElement()) {
            if (_xml.name() != QLatin1String("key"))
                return damaged(QStringLiteral("a dictionary value has no key"));
            const QString key = _xml.readElementText();
            if (_xml.hasError())
                return fail(QString());
            // Keys count as values too: a dictionary with one entry of a plain value counts 3.
            if (++_values > PlistConversion::kMaxValues)
                return fail(tooManyValuesReason(PlistConversion::kMaxValues));
            if (!nextTag() || !_xml.isStartElement())
                return damaged(QStringLiteral("the key \"%1\" has no value").arg(key));
            const std::optional<QVariant> item = value(depth + 1);
            if (!item)
                return std::nullopt;
            // A repeated key replaces the earlier value, though both have been counted.
            map.insert(key, *item);
        }
        // The loop also ends when nextTag fails; the current token is then no end tag, and the
        // reason is already recorded.
        if (!_xml.isEndElement())
            return std::nullopt;
        // Archives written as XML spell a UID as {"CF$UID": n}.
        const QVariant uid = map.value(kUidKey);
        // integer() yields ULongLong for anything not negative, so {"CF$UID": 5} becomes a UID,
        // while -5 or a second key leaves an ordinary dictionary.
        if (map.size() == 1 && uid.typeId() == QMetaType::ULongLong)
            return QVariant::fromValue(PlistUid{uid.toULongLong()});
        return map;
    }

    std::optional<QVariant> array(int depth)
    {
        QVariantList list;
        while (nextTag() && _xml.isStartElement()) {
            const std::optional<QVariant> item = value(depth + 1);
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
        if (!_xml.isEndElement())
            return std::nullopt;
        return list;
    }

    // Decimal only. Numbers outside the 64-bit range fail the conversion and are reported as
    // damage.
    std::optional<QVariant> integer(const QString& text)
    {
        bool ok = false;
        if (text.startsWith(QLatin1Char('-'))) {
            const qlonglong value = text.toLongLong(&ok, 10);
            // "-0" has a sign but is not negative, so it becomes an unsigned 0 like a plain "0".
            if (ok)
                return value < 0 ? QVariant(value) : QVariant(qulonglong(value));
        } else {
            const qulonglong value = text.toULongLong(&ok, 10);
            if (ok)
                return QVariant(value);
        }
        // Quotes at most 40 characters, so that a huge element does not end up whole in the
        // message.
        return damaged(QStringLiteral("\"%1\" is no integer").arg(text.left(40)));
    }

    std::optional<QVariant> real(const QString& text)
    {
        const QString lower = text.toLower();
        if (lower == QLatin1String("nan"))
            return QVariant(std::numeric_limits<double>::quiet_NaN());
        // The special values are matched in lower case before the ordinary conversion, so
        // "Infinity" and "+INF" are both taken.
        for (const char* infinity : {"inf", "+inf", "infinity", "+infinity"}) {
            if (lower == QLatin1String(infinity))
                return QVariant(std::numeric_limits<double>::infinity());
        }
        if (lower == QLatin1String("-inf") || lower == QLatin1String("-infinity"))
            return QVariant(-std::numeric_limits<double>::infinity());
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok)
            return damaged(QStringLiteral("\"%1\" is no real number").arg(text.left(40)));
        return QVariant(value);
    }

    std::optional<QVariant> date(const QString& text)
    {
        const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
        // Without the Z, Qt would read the text as local time, and the same file would give
        // different dates in different time zones.
        if (!text.endsWith(QLatin1Char('Z')) || !date.isValid())
            return damaged(QStringLiteral("\"%1\" is no date").arg(text.left(40)));
        return QVariant(date.toUTC());
    }

    std::optional<QVariant> data(const QString& text)
    {
        QByteArray base64 = text.toLatin1();
        // Base64 in XML is usually wrapped and indented. The strict decoding below would refuse
        // that white space, so it is removed first; any other stray character still fails.
        base64.replace(' ', "").replace('\t', "").replace('\n', "").replace('\r', "");
        QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return damaged(QStringLiteral("data is not in base64"));
        return QVariant(*decoded);
    }

    QXmlStreamReader _xml;
    quint64 _values = 0;
    QString _error;
};

} // namespace

std::optional<QVariant> readXml(const QByteArray& bytes, QString* error)
{
    return XmlReader(bytes).read(error);
}

} // namespace velmora::plist_formats
