#include "KeySymbolTable.h"

#include <QHash>

#define XK_MISCELLANY
#define XK_LATIN1
#define XK_XKB_KEYS
#include <X11/XF86keysym.h>
#include <X11/keysymdef.h>

namespace velmora {

namespace {

struct Entry
{
    quint32 keysym;
    const char* name;
};

// Keys outside the printable Latin-1 range.
const QHash<int, Entry>& specialKeys()
{
    static const QHash<int, Entry> keys = [] {
        QHash<int, Entry> table{
            {Qt::Key_Escape, {XK_Escape, "Escape"}},
            {Qt::Key_Tab, {XK_Tab, "Tab"}},
            {Qt::Key_Backtab, {XK_ISO_Left_Tab, "ISO_Left_Tab"}},
            {Qt::Key_Backspace, {XK_BackSpace, "BackSpace"}},
            {Qt::Key_Return, {XK_Return, "Return"}},
            {Qt::Key_Enter, {XK_KP_Enter, "KP_Enter"}},
            {Qt::Key_Insert, {XK_Insert, "Insert"}},
            {Qt::Key_Delete, {XK_Delete, "Delete"}},
            {Qt::Key_Pause, {XK_Pause, "Pause"}},
            {Qt::Key_Print, {XK_Print, "Print"}},
            {Qt::Key_SysReq, {XK_Sys_Req, "Sys_Req"}},
            {Qt::Key_Clear, {XK_Clear, "Clear"}},
            {Qt::Key_Home, {XK_Home, "Home"}},
            {Qt::Key_End, {XK_End, "End"}},
            {Qt::Key_Left, {XK_Left, "Left"}},
            {Qt::Key_Up, {XK_Up, "Up"}},
            {Qt::Key_Right, {XK_Right, "Right"}},
            {Qt::Key_Down, {XK_Down, "Down"}},
            {Qt::Key_PageUp, {XK_Prior, "Prior"}},
            {Qt::Key_PageDown, {XK_Next, "Next"}},
            {Qt::Key_Menu, {XK_Menu, "Menu"}},
            {Qt::Key_Help, {XK_Help, "Help"}},
            {Qt::Key_VolumeDown, {XF86XK_AudioLowerVolume, "XF86AudioLowerVolume"}},
            {Qt::Key_VolumeMute, {XF86XK_AudioMute, "XF86AudioMute"}},
            {Qt::Key_VolumeUp, {XF86XK_AudioRaiseVolume, "XF86AudioRaiseVolume"}},
            {Qt::Key_MediaPlay, {XF86XK_AudioPlay, "XF86AudioPlay"}},
            {Qt::Key_MediaStop, {XF86XK_AudioStop, "XF86AudioStop"}},
            {Qt::Key_MediaPrevious, {XF86XK_AudioPrev, "XF86AudioPrev"}},
            {Qt::Key_MediaNext, {XF86XK_AudioNext, "XF86AudioNext"}},
            {Qt::Key_MediaPause, {XF86XK_AudioPause, "XF86AudioPause"}},
            {Qt::Key_Calculator, {XF86XK_Calculator, "XF86Calculator"}},
        };
        return table;
    }();
    return keys;
}

// Names of the printable ASCII keysyms other than letters and digits.
const QHash<int, const char*>& punctuationNames()
{
    static const QHash<int, const char*> names{
        {' ', "space"},      {'!', "exclam"},       {'"', "quotedbl"},    {'#', "numbersign"},
        {'$', "dollar"},     {'%', "percent"},      {'&', "ampersand"},   {'\'', "apostrophe"},
        {'(', "parenleft"},  {')', "parenright"},   {'*', "asterisk"},    {'+', "plus"},
        {',', "comma"},      {'-', "minus"},        {'.', "period"},      {'/', "slash"},
        {':', "colon"},      {';', "semicolon"},    {'<', "less"},        {'=', "equal"},
        {'>', "greater"},    {'?', "question"},     {'@', "at"},          {'[', "bracketleft"},
        {'\\', "backslash"}, {']', "bracketright"}, {'^', "asciicircum"}, {'_', "underscore"},
        {'`', "grave"},      {'{', "braceleft"},    {'|', "bar"},         {'}', "braceright"},
        {'~', "asciitilde"},
    };
    return names;
}

} // namespace

std::optional<KeySymbolTable::Symbol> KeySymbolTable::forQtKey(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // X keyboards list the lower-case keysym first; its name is the letter.
        const char letter = char('a' + (key - Qt::Key_A));
        return Symbol{quint32(letter), QString(QLatin1Char(letter))};
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return Symbol{quint32(key), QString(QLatin1Char(char(key)))};
    const auto punctuation = punctuationNames().constFind(key);
    if (punctuation != punctuationNames().constEnd())
        return Symbol{quint32(key), QString::fromLatin1(*punctuation)};
    if (key >= Qt::Key_nobreakspace && key <= Qt::Key_ydiaeresis)
        return Symbol{quint32(key), QString()}; // Latin-1 keysyms equal their code
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return Symbol{quint32(XK_F1 + (key - Qt::Key_F1)),
                      QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1)};
    const auto special = specialKeys().constFind(key);
    if (special != specialKeys().constEnd())
        return Symbol{special->keysym, QString::fromLatin1(special->name)};
    return std::nullopt;
}

} // namespace velmora
