/*
 * Turns a QVariant tree into the text of an XML property list. writeXml puts the prologue into the
 * writer's buffer, then write picks a form by kind and calls itself through dictionary and array,
 * each level appending to that same buffer. The first value that cannot be written ends the walk:
 * false travels back up with a reason, and writeXml drops the partial text and returns an empty
 * array.
 */
#include "PlistConversion.h"
#include "PlistFormats.h"

#include <cmath>

namespace velmora::plist_formats {

namespace {

constexpr int kBase64LineLength = 68;

// XML 1.0 carries tab, line feed, carriage return and everything from U+0020 on except
// unpaired surrogates and U+FFFE/U+FFFF.
bool xmlCanCarry(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        // A pair counts as one character, so its second half is skipped here; otherwise the next
        // turn would reject it as a lone low surrogate. U+1F600, stored as D83D DE00, passes,
        // while D83D at the end of the text fails.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

class XmlWriter
{
public:
    bool write(const QVariant& value, int depth, QString* error)
    {
        // The root has depth 0, so a value at exactly kMaxDepth is still written. The limit also
        // bounds the recursion.
        if (depth > PlistConversion::kMaxDepth) {
            *error = QStringLiteral("The value is nested too deeply.");
            return false;
        }
        switch (kindOf(value)) {
        case Kind::Boolean:
            line(depth, value.toBool() ? "<true/>" : "<false/>");
            return true;
        case Kind::Signed:
            element(depth, "integer", QByteArray::number(value.toLongLong()));
            return true;
        // Kept apart from Signed because numbers above 9223372036854775807 do not fit in a
        // qlonglong.
        case Kind::Unsigned:
            element(depth, "integer", QByteArray::number(value.toULongLong()));
            return true;
        case Kind::Real:
            element(depth, "real", realText(value.toDouble()));
            return true;
        case Kind::String:
            return text(depth, "string", value.toString(), error);
        case Kind::Data:
            data(depth, value.toByteArray());
            return true;
        case Kind::Date:
            return date(depth, value.toDateTime(), error);
        case Kind::Uid: // the keyed archives' spelling
            line(depth, "<dict>");
            line(depth + 1, "<key>CF$UID</key>");
            element(depth + 1, "integer", QByteArray::number(value.value<PlistUid>().value));
            line(depth, "</dict>");
            return true;
        case Kind::Dictionary:
            return dictionary(value.toMap(), depth, error);
        case Kind::Array:
            return array(value.toList(), depth, error);
        case Kind::Unsupported:
            break;
        }
        *error = unsupportedReason(value);
        return false;
    }

    QByteArray _out;

private:
    void indent(int depth) { _out.append(QByteArray(depth, '\t')); }

    void line(int depth, const char* text)
    {
        indent(depth);
        _out.append(text);
        _out.append('\n');
    }

    void element(int depth, const char* name, const QByteArray& content)
    {
        indent(depth);
        _out.append('<').append(name).append('>');
        _out.append(content);
        _out.append("</").append(name).append(">\n");
    }

    bool text(int depth, const char* name, const QString& content, QString* error)
    {
        if (!xmlCanCarry(content)) {
            *error = QStringLiteral("The text \"%1\" holds a character XML cannot carry (such "
                                    "as NUL).")
                         .arg(content.left(40));
            return false;
        }
        // A carriage return as it stands would come back as a line feed.
        QString escaped = content.toHtmlEscaped();
        // Must follow toHtmlEscaped, which would otherwise turn the ampersand of the reference
        // into "&amp;" and leave literal text instead of a carriage return.
        escaped.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
        element(depth, name, escaped.toUtf8());
        return true;
    }

    static QByteArray realText(double value)
    {
        if (std::isnan(value))
            return "nan";
        if (std::isinf(value))
            return value > 0 ? "+infinity" : "-infinity";
        // The fewest digits that still read back as the same double: 0.1 is written as 0.1,
        // without a tail of rounding digits.
        return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    }

    void data(int depth, const QByteArray& bytes)
    {
        const QByteArray base64 = bytes.toBase64();
        // Base64 makes 4 characters of every 3 bytes, so up to 51 bytes (68 characters) stay on
        // one line. 52 bytes give 72 characters, which the loop below splits into lines of 68 and
        // 4. Empty data also takes the short form.
        if (base64.size() <= kBase64LineLength) {
            element(depth, "data", base64);
            return;
        }
        line(depth, "<data>");
        for (qsizetype at = 0; at < base64.size(); at += kBase64LineLength) {
            indent(depth);
            _out.append(base64.mid(at, kBase64LineLength));
            _out.append('\n');
        }
        line(depth, "</data>");
    }

    bool date(int depth, const QDateTime& date, QString* error)
    {
        // Whole seconds, rounding down also before 1970.
        const qint64 msecs = date.toMSecsSinceEpoch();
        // Integer division rounds towards zero, so a negative remainder takes one more second off:
        // -1500 ms gives -1 - 1 = -2, while -2000 ms has no remainder and stays -2.
        const qint64 seconds = msecs / 1000 - (msecs % 1000 < 0 ? 1 : 0);
        const QDateTime whole = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        if (whole.date().year() < 1 || whole.date().year() > 9999) {
            *error = QStringLiteral("A date outside the years 1 to 9999 cannot be written as "
                                    "XML.");
            return false;
        }
        // Because the time is in UTC, the ISO text ends in Z: -1500 ms becomes
        // 1969-12-31T23:59:58Z.
        element(depth, "date", whole.toString(Qt::ISODate).toLatin1());
        return true;
    }

    bool dictionary(const QVariantMap& map, int depth, QString* error)
    {
        if (map.isEmpty()) {
            line(depth, "<dict/>");
            return true;
        }
        line(depth, "<dict>");
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // Keys pass the same character check as strings. The map iterates in key order, so
            // equal maps give equal text. On failure each enclosing dictionary passes the reason
            // through insideKey with its own key, innermost first; arrays add nothing.
            if (!text(depth + 1, "key", it.key(), error) || !write(it.value(), depth + 1, error)) {
                *error = insideKey(it.key(), *error);
                return false;
            }
        }
        line(depth, "</dict>");
        return true;
    }

    bool array(const QVariantList& list, int depth, QString* error)
    {
        if (list.isEmpty()) {
            line(depth, "<array/>");
            return true;
        }
        line(depth, "<array>");
        for (const QVariant& element : list) {
            if (!write(element, depth + 1, error))
                return false;
        }
        line(depth, "</array>");
        return true;
    }
};

} // namespace

QByteArray writeXml(const QVariant& value, QString* error)
{
    XmlWriter writer;
    writer._out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                  "<plist version=\"1.0\">\n";
    QString reason;
    // The writer's methods set *error without testing it, so they get a local string; only here
    // may the caller's pointer be null.
    if (!writer.write(value, 0, &reason)) {
        if (error)
            *error = reason;
        return {};
    }
    writer._out.append("</plist>\n");
    return writer._out;
}

} // namespace velmora::plist_formats
