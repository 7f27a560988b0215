#include "KeyboardShortcut.h"

#include <QKeySequence>
#include <QVariantMap>

namespace velmora {

const QString KeyboardShortcut::keyCodeKey = QStringLiteral("keyCode");
const QString KeyboardShortcut::modifierFlagsKey = QStringLiteral("modifierFlags");

namespace {

// The bits a Qt key may use: Unicode-like codes and Qt's special keys below 0x02000000.
constexpr qint64 keyLimit = 0x02000000;

bool readInteger(const QVariant& value, qint64* out)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        *out = value.toLongLong();
        return true;
    default:
        return false; // strings, data and nested containers are not a key combination
    }
}

} // namespace

KeyboardShortcut::KeyboardShortcut(int key, Qt::KeyboardModifiers modifiers)
    : _key(key), _modifiers(modifiers & shortcutModifiers)
{
}

KeyboardShortcut::KeyboardShortcut(QKeyCombination combination)
    : KeyboardShortcut(combination.key() == Qt::Key_unknown ? 0 : int(combination.key()),
                       combination.keyboardModifiers())
{
}

KeyboardShortcut KeyboardShortcut::fromSettingsValue(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QVariantMap)
        return {};
    const QVariantMap map = value.toMap();
    qint64 key = 0;
    qint64 modifiers = 0;
    if (!readInteger(map.value(keyCodeKey), &key) ||
        !readInteger(map.value(modifierFlagsKey), &modifiers))
        return {};
    if (key < 0 || key >= keyLimit || modifiers < 0 ||
        (modifiers & ~qint64(shortcutModifiers.toInt())) != 0)
        return {};
    return KeyboardShortcut(int(key), Qt::KeyboardModifiers(int(modifiers)));
}

QVariant KeyboardShortcut::toSettingsValue() const
{
    return QVariantMap{{keyCodeKey, _key}, {modifierFlagsKey, _modifiers.toInt()}};
}

QKeyCombination KeyboardShortcut::toKeyCombination() const
{
    return QKeyCombination(_modifiers, Qt::Key(_key));
}

QString KeyboardShortcut::toString() const
{
    if (isEmpty())
        return QString();
    return QKeySequence(toKeyCombination()).toString(QKeySequence::PortableText);
}

} // namespace velmora
