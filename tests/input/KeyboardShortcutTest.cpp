/*
 * Pins down the forms a shortcut takes outside the program: the map stored in settings, the X11
 * keysym and its name, and the trigger text sent to the portal. The stored form must survive a
 * round trip, and anything malformed must read back as no shortcut instead of a wrong one. The
 * later tables fix the mapping from Qt keys to symbols and the spelling of triggers, where a key
 * without a usable name gives an empty string.
 */
#include "KeyboardShortcut.h"
#include "KeySymbolTable.h"
#include "PortalGlobalHotkey.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QVariantMap>

using namespace velmora;

namespace {

// Takes QVariants instead of ints so that a case can store a value of the wrong type.
QVariant stored(const QVariant& keyCode, const QVariant& modifierFlags)
{
    return QVariantMap{{QStringLiteral("keyCode"), keyCode},
                       {QStringLiteral("modifierFlags"), modifierFlags}};
}

} // namespace

TEST(KeyboardShortcutTest, RoundTripsThroughTheSettingsValue)
{
    // Covers a key without modifiers and the empty shortcut, which must also come back equal and
    // not be mistaken for damaged data.
    const KeyboardShortcut shortcuts[] = {
        KeyboardShortcut(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier),
        KeyboardShortcut(Qt::Key_F5, Qt::ShiftModifier | Qt::MetaModifier),
        KeyboardShortcut(Qt::Key_F9, Qt::NoModifier),
        KeyboardShortcut(),
    };
    for (const KeyboardShortcut& shortcut : shortcuts) {
        const QVariant value = shortcut.toSettingsValue();
        EXPECT_EQ(value.toMap().value("keyCode").toInt(), shortcut.key());
        EXPECT_EQ(value.toMap().value("modifierFlags").toInt(), shortcut.modifiers().toInt());
        EXPECT_EQ(KeyboardShortcut::fromSettingsValue(value), shortcut)
            << shortcut.toString().toStdString();
    }
}

TEST(KeyboardShortcutTest, StoredFormIsKeyCodeAndModifierFlags)
{
    const QVariantMap value = KeyboardShortcut(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier)
                                  .toSettingsValue()
                                  .toMap();
    EXPECT_EQ(value.value("keyCode").toInt(), int(Qt::Key_T));
    EXPECT_EQ(value.value("modifierFlags").toInt(),
              int(Qt::ControlModifier) | int(Qt::AltModifier));
    // An extra key in the stored map fails here, so the format can't grow unnoticed.
    EXPECT_EQ(value.size(), 2);
}

struct UnreadableCase
{
    const char* label;
    QVariant value;
};

void PrintTo(const UnreadableCase& c, std::ostream* os)
{
    *os << c.label;
}

class UnreadableShortcuts : public testing::TestWithParam<UnreadableCase>
{
};

TEST_P(UnreadableShortcuts, ReadAsNoShortcut)
{
    const KeyboardShortcut shortcut = KeyboardShortcut::fromSettingsValue(GetParam().value);
    EXPECT_TRUE(shortcut.isEmpty());
    EXPECT_FALSE(shortcut.hasKey());
}

// Types are checked strictly: "84" is refused as text although 84 is the value of Qt::Key_T. A
// missing modifierFlags entry isn't taken as no modifiers. The foreign bits 1 << 18 and 1 << 19
// lie below Qt's lowest modifier bit, 0x02000000, so they match no Qt modifier. The list holds a
// usable key and Ctrl+Alt, yet fails for not being a map.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, UnreadableShortcuts,
    testing::Values(
        UnreadableCase{"Absent", QVariant()},
        UnreadableCase{"Text", QVariant(QStringLiteral("Ctrl+Alt+T"))},
        UnreadableCase{"EmptyDictionary", QVariant(QVariantMap())},
        UnreadableCase{"NoModifierFlags", QVariant(QVariantMap{{"keyCode", int(Qt::Key_T)}})},
        UnreadableCase{"KeyCodeAsText", stored(QStringLiteral("84"), int(Qt::ControlModifier))},
        UnreadableCase{"NegativeKeyCode", stored(-1, int(Qt::ControlModifier))},
        UnreadableCase{"KeyCodeOutOfRange", stored(0x7fffffff, int(Qt::ControlModifier))},
        // Recorded on the other platform: its own key codes and modifier bits.
        UnreadableCase{"ForeignModifierBits", stored(17, (1 << 18) | (1 << 19))},
        UnreadableCase{"ListInsteadOfDictionary", QVariant(QVariantList{84, 0x0c000000})}),
    [](const testing::TestParamInfo<UnreadableCase>& info) {
        return std::string(info.param.label);
    });

TEST(KeyboardShortcutTest, KeypadAndGroupBitsAreNotPartOfTheShortcut)
{
    // Qt adds KeypadModifier to keys from the number pad. Dropping it makes Ctrl with keypad 5 the
    // same shortcut as Ctrl+5.
    const KeyboardShortcut fromRecorder(
        QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_5));
    EXPECT_EQ(fromRecorder.modifiers(), Qt::ControlModifier);
    EXPECT_EQ(fromRecorder.key(), int(Qt::Key_5));

    // Qt::Key_unknown is a nonzero code, so it needs its own check to count as no key.
    EXPECT_FALSE(KeyboardShortcut(QKeyCombination(Qt::ControlModifier, Qt::Key_unknown)).hasKey());
    EXPECT_EQ(KeyboardShortcut(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier).toString(),
              QStringLiteral("Ctrl+Alt+T"));
}

struct SymbolCase
{
    int key;
    // Unset when the table must give no symbol at all; an empty name beside a set keysym means a
    // symbol without a name.
    std::optional<quint32> keysym;
    const char* name;
};

TEST(KeySymbolTableTest, MapsQtKeysToX11KeysymsAndNames)
{
    // Letters map to the lower-case keysym: Qt::Key_T is 0x54 but gives 0x74. Function keys run on
    // from F1, so F12 is 0xffbe + 11 = 0xffc9. Return and the keypad's Enter stay distinct.
    const SymbolCase cases[] = {
        {Qt::Key_T, 0x74, "t"},
        {Qt::Key_7, 0x37, "7"},
        {Qt::Key_Space, 0x20, "space"},
        {Qt::Key_Comma, 0x2c, "comma"},
        {Qt::Key_Backslash, 0x5c, "backslash"},
        {Qt::Key_AsciiTilde, 0x7e, "asciitilde"},
        {Qt::Key_F1, 0xffbe, "F1"},
        {Qt::Key_F12, 0xffc9, "F12"},
        {Qt::Key_Return, 0xff0d, "Return"},
        {Qt::Key_Enter, 0xff8d, "KP_Enter"},
        {Qt::Key_PageUp, 0xff55, "Prior"},
        {Qt::Key_Delete, 0xffff, "Delete"},
        {Qt::Key_VolumeUp, 0x1008ff13, "XF86AudioRaiseVolume"},
        {Qt::Key_Eacute, 0xc9, ""}, // a keysym, but no name a trigger can use
        {Qt::Key_Shift, std::nullopt, ""},
        {Qt::Key_LaunchG, std::nullopt, ""},
        {0, std::nullopt, ""},
    };
    for (const SymbolCase& c : cases) {
        const std::optional<KeySymbolTable::Symbol> symbol = KeySymbolTable::forQtKey(c.key);
        // Stops before the dereference of c.keysym below when just one side has a value.
        ASSERT_EQ(symbol.has_value(), c.keysym.has_value()) << std::hex << c.key;
        if (symbol) {
            EXPECT_EQ(symbol->keysym, *c.keysym) << std::hex << c.key;
            EXPECT_EQ(symbol->name, QString::fromLatin1(c.name)) << std::hex << c.key;
        }
    }
}

TEST(PortalTriggerTest, SpellsTheShortcutAsThePortalExpects)
{
    // The modifier order is fixed by triggerFor, not by the caller: Meta | Shift comes out as
    // SHIFT+LOGO. The key part is the symbol's name, hence the lower-case t. Without a name or a
    // key the whole trigger is empty, never a bare "CTRL+".
    const std::pair<KeyboardShortcut, const char*> cases[] = {
        {KeyboardShortcut(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier), "CTRL+ALT+t"},
        {KeyboardShortcut(Qt::Key_F5, Qt::MetaModifier | Qt::ShiftModifier), "SHIFT+LOGO+F5"},
        {KeyboardShortcut(Qt::Key_Space, Qt::ControlModifier), "CTRL+space"},
        {KeyboardShortcut(Qt::Key_F9, Qt::NoModifier), "F9"},
        {KeyboardShortcut(Qt::Key_Eacute, Qt::ControlModifier), ""},
        {KeyboardShortcut(0, Qt::ControlModifier), ""},
    };
    for (const auto& [shortcut, trigger] : cases)
        EXPECT_EQ(PortalGlobalHotkey::triggerFor(shortcut), QString::fromLatin1(trigger));
}
