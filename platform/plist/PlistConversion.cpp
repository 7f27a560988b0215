#include "PlistConversion.h"

#include <QDateTime>
#include <QStringList>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace velmora {

namespace {

// Property-list dates count seconds from 2001-01-01T00:00:00Z.
constexpr qint64 kMSecsFrom1970To2001 = 978307200LL * 1000;
// Deeper trees than this are refused rather than risking the stack.
constexpr int kMaxDepth = 512;
constexpr char kUidKey[] = "CF$UID";
constexpr unsigned char kBinaryDateMarker = 0x33; // an 8-byte real holding a date

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString typeNameOf(const QVariant& value)
{
    return value.isValid() ? QString::fromLatin1(value.metaType().name())
                           : QStringLiteral("an empty value");
}

// libplist takes strings as C strings: an embedded NUL would cut them short.
std::optional<QByteArray> utf8WithoutNul(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.contains('\0'))
        return std::nullopt;
    return utf8;
}

plist_t newUnsigned(quint64 value)
{
    if (value <= quint64(std::numeric_limits<qint64>::max()))
        return plist_new_uint(value);
    // libplist writes a node made by plist_new_uint() as an 8-byte integer, which every
    // reader takes as negative once the top bit is set. Only a node read from text that
    // exceeds INT64_MAX is written in the 16-byte unsigned form, so make it that way.
    const QByteArray xml = "<plist><integer>" + QByteArray::number(value) + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &node);
    return node;
}

// Whether an integer node with the top bit set is the 16-byte unsigned form (see
// newUnsigned()); libplist has no accessor for it, but its XML writer prints that form
// without a sign.
bool isWideUnsigned(plist_t node)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    if (!xml)
        return false;
    const QByteArray text(xml, qsizetype(length));
    plist_to_xml_free(xml);
    const qsizetype start = text.indexOf("<integer>");
    return start >= 0 && text.mid(start + 9, 1) != "-";
}

// libplist 2.2 only sets and gets dates as 32-bit seconds plus microseconds (about
// 1933 to 2069), and its getter drops the sign of the fraction before 2001. Its binary
// form holds the date as a big-endian double, so dates travel through that instead.
plist_t newDate(double secondsSince2001)
{
    QByteArray bytes("bplist00");
    bytes.append(char(kBinaryDateMarker));
    const quint64 bits = std::bit_cast<quint64>(secondsSince2001);
    char value[8];
    qToBigEndian(bits, value);
    bytes.append(value, 8);
    const char offsetTable = 8; // the single object starts right after the header
    bytes.append(offsetTable);
    char trailer[32] = {};
    trailer[6] = 1;                                 // offset size
    trailer[7] = 1;                                 // object reference size
    qToBigEndian(quint64(1), trailer + 8);          // object count
    qToBigEndian(quint64(0), trailer + 16);         // top object
    qToBigEndian(quint64(8 + 1 + 8), trailer + 24); // offset table position
    bytes.append(trailer, sizeof trailer);
    plist_t node = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &node);
    return node;
}

std::optional<double> secondsOfDate(plist_t node)
{
    PlistNode copy(plist_copy(node));
    const QByteArray bytes = PlistConversion::toBinary(copy.get());
    if (bytes.size() >= 17 && bytes.startsWith("bplist") &&
        static_cast<unsigned char>(bytes.at(8)) == kBinaryDateMarker) {
        return std::bit_cast<double>(qFromBigEndian<quint64>(bytes.constData() + 9));
    }
    return std::nullopt;
}

std::optional<QDateTime> dateFromNode(plist_t node)
{
    const std::optional<double> seconds = secondsOfDate(node);
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    const double msecs = std::round(*seconds * 1000.0);
    // QDateTime covers far more than any real date; keep clear of qint64 overflow.
    if (std::fabs(msecs) > 1e17)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs) + kMSecsFrom1970To2001, Qt::UTC);
}

PlistNode fromVariantAt(const QVariant& value, int depth, QString* error);

PlistNode dictionaryFrom(const auto& map, int depth, QString* error)
{
    PlistNode dict(plist_new_dict());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const std::optional<QByteArray> key = utf8WithoutNul(it.key());
        if (!key) {
            setError(error, QStringLiteral("The key \"%1\" holds a NUL character.").arg(it.key()));
            return nullptr;
        }
        PlistNode item = fromVariantAt(it.value(), depth + 1, error);
        if (!item) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(it.key(), *error); // the path to the value
            return nullptr;
        }
        plist_dict_set_item(dict.get(), key->constData(), item.release());
    }
    return dict;
}

PlistNode arrayFrom(const QVariantList& list, int depth, QString* error)
{
    PlistNode array(plist_new_array());
    for (const QVariant& element : list) {
        PlistNode item = fromVariantAt(element, depth + 1, error);
        if (!item)
            return nullptr;
        plist_array_append_item(array.get(), item.release());
    }
    return array;
}

PlistNode fromVariantAt(const QVariant& value, int depth, QString* error)
{
    if (depth > kMaxDepth) {
        setError(error, QStringLiteral("The value is nested too deeply."));
        return nullptr;
    }
    if (value.metaType() == QMetaType::fromType<PlistUid>())
        return PlistNode(plist_new_uid(value.value<PlistUid>().value));

    switch (value.typeId()) {
    case QMetaType::Bool:
        return PlistNode(plist_new_bool(value.toBool() ? 1 : 0));
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // No signed integer node: negatives are stored as their two's complement.
        return PlistNode(plist_new_uint(quint64(value.toLongLong())));
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return PlistNode(newUnsigned(value.toULongLong()));
    case QMetaType::Float:
    case QMetaType::Double:
        return PlistNode(plist_new_real(value.toDouble()));
    case QMetaType::QString: {
        const std::optional<QByteArray> utf8 = utf8WithoutNul(value.toString());
        if (!utf8) {
            setError(error, QStringLiteral("A string holds a NUL character."));
            return nullptr;
        }
        return PlistNode(plist_new_string(utf8->constData()));
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return PlistNode(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid()) {
            setError(error, QStringLiteral("An invalid date cannot be stored."));
            return nullptr;
        }
        return PlistNode(newDate(double(date.toMSecsSinceEpoch() - kMSecsFrom1970To2001) / 1000.0));
    }
    case QMetaType::QVariantMap:
        return dictionaryFrom(value.toMap(), depth, error);
    case QMetaType::QVariantHash:
        return dictionaryFrom(value.toHash(), depth, error);
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return arrayFrom(value.toList(), depth, error);
    default:
        setError(error, QStringLiteral("A property list cannot hold %1.").arg(typeNameOf(value)));
        return nullptr;
    }
}

std::optional<QVariant> toVariantAt(plist_t node, int depth, QString* error);

// The key and value of each item of a dictionary node, in its order.
QList<std::pair<QByteArray, plist_t>> dictionaryItems(plist_t node)
{
    QList<std::pair<QByteArray, plist_t>> items;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    if (!iter)
        return items;
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        if (item)
            items.append({QByteArray(key), item});
        std::free(key);
        if (!item)
            break;
    }
    std::free(iter);
    return items;
}

std::optional<QVariant> dictionaryToVariant(plist_t node, int depth, QString* error)
{
    QVariantMap map;
    for (const auto& [key, item] : dictionaryItems(node)) {
        std::optional<QVariant> value = toVariantAt(item, depth + 1, error);
        if (!value)
            return std::nullopt;
        map.insert(QString::fromUtf8(key), *value);
    }
    return map;
}

std::optional<QVariant> arrayToVariant(plist_t node, int depth, QString* error)
{
    QVariantList list;
    const uint32_t size = plist_array_get_size(node);
    list.reserve(qsizetype(size));
    for (uint32_t i = 0; i < size; ++i) {
        std::optional<QVariant> value =
            toVariantAt(plist_array_get_item(node, i), depth + 1, error);
        if (!value)
            return std::nullopt;
        list.append(*value);
    }
    return list;
}

QString stringOf(plist_t node)
{
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (text)
        return QString::fromUtf8(text, qsizetype(length));
    // Keys have no pointer accessor.
    char* copy = nullptr;
    plist_get_key_val(node, &copy);
    const QString result = QString::fromUtf8(copy);
    std::free(copy);
    return result;
}

std::optional<QVariant> toVariantAt(plist_t node, int depth, QString* error)
{
    if (!node) {
        setError(error, QStringLiteral("A value is missing."));
        return std::nullopt;
    }
    if (depth > kMaxDepth) {
        setError(error, QStringLiteral("The property list is nested too deeply."));
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        if (value <= quint64(std::numeric_limits<qint64>::max()) || isWideUnsigned(node))
            return QVariant(qulonglong(value));
        return QVariant(qlonglong(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING:
    case PLIST_KEY:
        return QVariant(stringOf(node));
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, qsizetype(length)));
    }
    case PLIST_DATE: {
        const std::optional<QDateTime> date = dateFromNode(node);
        if (!date) {
            setError(error, QStringLiteral("A date is out of range."));
            return std::nullopt;
        }
        return QVariant(*date);
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariant::fromValue(PlistUid{value});
    }
    case PLIST_DICT:
        return dictionaryToVariant(node, depth, error);
    case PLIST_ARRAY:
        return arrayToVariant(node, depth, error);
    case PLIST_NONE:
        break;
    }
    setError(error, QStringLiteral("The property list holds a value of unknown type."));
    return std::nullopt;
}

// The replacement for a {"CF$UID": n} dictionary, or null when the node is not one.
PlistNode uidFromDictionary(plist_t node)
{
    if (plist_get_node_type(node) != PLIST_DICT || plist_dict_get_size(node) != 1)
        return nullptr;
    plist_t value = plist_dict_get_item(node, kUidKey);
    if (!value || plist_get_node_type(value) != PLIST_UINT)
        return nullptr;
    uint64_t uid = 0;
    plist_get_uint_val(value, &uid);
    return PlistNode(plist_new_uid(uid));
}

using NodeReplacement = PlistNode (*)(plist_t node);

// Replaces, all through the tree below node, each node for which replacement answers a
// new one; the others are searched further.
void replaceBelow(plist_t node, NodeReplacement replacement, int depth)
{
    if (depth > kMaxDepth)
        return;
    if (plist_get_node_type(node) == PLIST_ARRAY) {
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i) {
            plist_t item = plist_array_get_item(node, i);
            if (PlistNode replaced = replacement(item))
                plist_array_set_item(node, replaced.release(), i);
            else
                replaceBelow(item, replacement, depth + 1);
        }
    } else if (plist_get_node_type(node) == PLIST_DICT) {
        for (const auto& [key, item] : dictionaryItems(node)) {
            if (PlistNode replaced = replacement(item))
                plist_dict_set_item(node, key.constData(), replaced.release());
            else
                replaceBelow(item, replacement, depth + 1);
        }
    }
}

// The root itself, then everything below it.
PlistNode replaceAll(PlistNode root, NodeReplacement replacement)
{
    if (PlistNode replaced = replacement(root.get()))
        return replaced;
    replaceBelow(root.get(), replacement, 0);
    return root;
}

// XML dates hold whole seconds. libplist cuts the fraction toward 2001, which moves
// earlier dates a second later; rounding down first keeps them right.
PlistNode wholeSecondDate(plist_t node)
{
    if (plist_get_node_type(node) != PLIST_DATE)
        return nullptr;
    const std::optional<double> seconds = secondsOfDate(node);
    if (!seconds || *seconds == std::floor(*seconds) || !std::isfinite(*seconds))
        return nullptr;
    return PlistNode(newDate(std::floor(*seconds)));
}

} // namespace

PlistNode PlistConversion::parse(const QByteArray& bytes, QString* error)
{
    if (bytes.isEmpty()) {
        setError(error, QStringLiteral("The property list is empty."));
        return nullptr;
    }
    if (quint64(bytes.size()) > std::numeric_limits<uint32_t>::max()) {
        setError(error, QStringLiteral("The property list is too large."));
        return nullptr;
    }
    const auto length = uint32_t(bytes.size());
    const bool binary = plist_is_binary(bytes.constData(), length) != 0;
    plist_t root = nullptr;
    if (binary)
        plist_from_bin(bytes.constData(), length, &root);
    else
        plist_from_xml(bytes.constData(), length, &root);
    if (!root) {
        setError(error, binary ? QStringLiteral("The binary property list is damaged.")
                               : QStringLiteral("The data is not a property list."));
        return nullptr;
    }
    // XML has no UID element; archives written as XML spell UIDs as {"CF$UID": n}.
    return binary ? PlistNode(root) : replaceAll(PlistNode(root), uidFromDictionary);
}

QByteArray PlistConversion::toBinary(plist_t root)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    if (root)
        plist_to_bin(root, &bytes, &length);
    if (!bytes)
        return {};
    QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return result;
}

QByteArray PlistConversion::toXml(plist_t root)
{
    if (!root)
        return {};
    const PlistNode copy = replaceAll(PlistNode(plist_copy(root)), wholeSecondDate);
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(copy.get(), &text, &length);
    if (!text)
        return {};
    QByteArray result(text, qsizetype(length));
    plist_to_xml_free(text);
    return result;
}

PlistNode PlistConversion::fromVariant(const QVariant& value, QString* error)
{
    return fromVariantAt(value, 0, error);
}

std::optional<QVariant> PlistConversion::toVariant(plist_t node, QString* error)
{
    return toVariantAt(node, 0, error);
}

std::optional<QVariant> PlistConversion::variantFromBytes(const QByteArray& bytes, QString* error)
{
    const PlistNode root = parse(bytes, error);
    if (!root)
        return std::nullopt;
    return toVariant(root.get(), error);
}

} // namespace velmora
