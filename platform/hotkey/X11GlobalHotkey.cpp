#include "X11GlobalHotkey.h"

#include "KeySymbolTable.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#define XK_MISCELLANY
#include <X11/keysymdef.h>

#include <cstdlib>

namespace velmora {

namespace {

constexpr quint8 badAccess = 10; // the X error of a grab another client holds

} // namespace

// The keyboard mapping and which modifier bits the lock keys and Alt and Super sit on.
struct X11GlobalHotkey::Keyboard
{
    xcb_key_symbols_t* symbols = nullptr;
    quint16 numLock = 0;
    quint16 scrollLock = 0;
    quint16 alt = XCB_MOD_MASK_1;
    quint16 super = XCB_MOD_MASK_4;

    explicit Keyboard(xcb_connection_t* connection) : symbols(xcb_key_symbols_alloc(connection))
    {
        readModifierMapping(connection);
    }
    ~Keyboard() { xcb_key_symbols_free(symbols); }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    QVector<quint8> keycodesFor(quint32 keysym) const
    {
        QVector<quint8> keycodes;
        xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, keysym);
        for (xcb_keycode_t* code = found; code != nullptr && *code != XCB_NO_SYMBOL; ++code)
            keycodes.append(*code);
        std::free(found);
        return keycodes;
    }

    void readModifierMapping(xcb_connection_t* connection)
    {
        xcb_get_modifier_mapping_reply_t* reply = xcb_get_modifier_mapping_reply(
            connection, xcb_get_modifier_mapping(connection), nullptr);
        if (reply == nullptr)
            return;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        const QVector<quint8> numLockCodes = keycodesFor(XK_Num_Lock);
        const QVector<quint8> scrollLockCodes = keycodesFor(XK_Scroll_Lock);
        const QVector<quint8> altCodes = keycodesFor(XK_Alt_L) + keycodesFor(XK_Alt_R);
        const QVector<quint8> superCodes = keycodesFor(XK_Super_L) + keycodesFor(XK_Super_R);
        bool altSeen = false;
        bool superSeen = false;
        // Modifiers 0 to 2 are Shift, Lock and Control; Mod1 to Mod5 follow.
        for (int modifier = 3; modifier < 8; ++modifier) {
            const quint16 mask = quint16(1u << modifier);
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                if (code == 0)
                    continue;
                if (numLockCodes.contains(code))
                    numLock = mask;
                if (scrollLockCodes.contains(code))
                    scrollLock = mask;
                if (!altSeen && altCodes.contains(code)) {
                    alt = mask;
                    altSeen = true;
                }
                if (!superSeen && superCodes.contains(code)) {
                    super = mask;
                    superSeen = true;
                }
            }
        }
        std::free(reply);
    }

    quint16 maskFor(Qt::KeyboardModifiers modifiers) const
    {
        quint16 mask = 0;
        if (modifiers & Qt::ShiftModifier)
            mask |= XCB_MOD_MASK_SHIFT;
        if (modifiers & Qt::ControlModifier)
            mask |= XCB_MOD_MASK_CONTROL;
        if (modifiers & Qt::AltModifier)
            mask |= alt;
        if (modifiers & Qt::MetaModifier)
            mask |= super;
        return mask;
    }

    quint16 lockMasks() const { return quint16(XCB_MOD_MASK_LOCK | numLock | scrollLock); }

    // Every combination of the lock keys being on: 0, Caps, Num, Caps+Num, ...
    QVector<quint16> lockVariants() const
    {
        QVector<quint16> variants{0};
        for (const quint16 lock : {quint16(XCB_MOD_MASK_LOCK), numLock, scrollLock}) {
            if (lock == 0)
                continue;
            const qsizetype count = variants.size();
            for (qsizetype i = 0; i < count; ++i)
                variants.append(variants[i] | lock);
        }
        return variants;
    }
};

X11GlobalHotkey::X11GlobalHotkey(xcb_connection_t* connection, quint32 rootWindow, QObject* parent)
    : GlobalHotkey(parent), m_connection(connection), m_root(rootWindow)
{
    // Clients of the X keyboard extension (Qt is one) hear of keymap changes through
    // its events instead of the core MappingNotify.
    const char xkb[] = "XKEYBOARD";
    xcb_query_extension_reply_t* extension = xcb_query_extension_reply(
        m_connection, xcb_query_extension(m_connection, sizeof xkb - 1, xkb), nullptr);
    if (extension != nullptr && extension->present)
        m_xkbEvent = extension->first_event;
    std::free(extension);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalHotkey::~X11GlobalHotkey()
{
    ungrab();
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::unique_ptr<X11GlobalHotkey> X11GlobalHotkey::forApplication(QObject* parent)
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return nullptr;
    xcb_connection_t* connection = x11->connection();
    // Qt's default screen is the first one the connection names.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr)
        return nullptr;
    return std::make_unique<X11GlobalHotkey>(connection, screen->root, parent);
}

QString X11GlobalHotkey::backendName() const
{
    return QStringLiteral("X11");
}

bool X11GlobalHotkey::registerShortcut(const KeyboardShortcut& shortcut)
{
    if (!beginRegistration(shortcut))
        return false;
    return grab();
}

bool X11GlobalHotkey::grab()
{
    const KeyboardShortcut shortcut = this->shortcut();
    const std::optional<KeySymbolTable::Symbol> symbol = KeySymbolTable::forQtKey(shortcut.key());
    if (!symbol)
        return failUnusableKey();

    m_keyboard = std::make_unique<Keyboard>(m_connection);
    m_keycodes = m_keyboard->keycodesFor(symbol->keysym);
    if (m_keycodes.isEmpty())
        return fail(
            tr("The key of the shortcut %1 is not on this keyboard.").arg(shortcut.toString()));
    m_modifiers = m_keyboard->maskFor(shortcut.modifiers());
    m_lockMasks = m_keyboard->lockMasks();

    // One grab per keycode and per combination of the lock keys, as X matches the
    // modifier state exactly.
    QVector<xcb_void_cookie_t> cookies;
    for (const quint8 keycode : std::as_const(m_keycodes))
        for (const quint16 variant : m_keyboard->lockVariants())
            cookies.append(xcb_grab_key_checked(m_connection, 0, m_root, m_modifiers | variant,
                                                keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool taken = false;
    bool failed = false;
    for (const xcb_void_cookie_t& cookie : std::as_const(cookies)) {
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        if (error != nullptr) {
            failed = true;
            taken = taken || error->error_code == badAccess;
            std::free(error);
        }
    }
    if (failed) {
        ungrab(); // leave none of the variants grabbed
        return fail(
            taken
                ? tr("The shortcut %1 is already used by another program.").arg(shortcut.toString())
                : tr("The X server refused the shortcut %1.").arg(shortcut.toString()));
    }
    setState(State::Registered);
    return true;
}

void X11GlobalHotkey::unregisterShortcut()
{
    ungrab();
    setShortcut(KeyboardShortcut());
    setState(State::Unregistered);
}

void X11GlobalHotkey::ungrab()
{
    if (!m_keycodes.isEmpty() && m_keyboard) {
        // Ungrabbing with AnyModifier would also drop grabs of ours on other combinations,
        // so each variant goes the way it came.
        for (const quint8 keycode : std::as_const(m_keycodes))
            for (const quint16 variant : m_keyboard->lockVariants())
                xcb_ungrab_key(m_connection, keycode, m_root, m_modifiers | variant);
        xcb_flush(m_connection);
    }
    m_keycodes.clear();
    m_keyDown = false;
}

void X11GlobalHotkey::regrabAfterKeyboardChange()
{
    m_regrabPending = false;
    if (state() != State::Registered)
        return;
    // A key held down through the change (xdotool and some layout switchers announce a new
    // keyboard as the key goes down) is still the same press: its repeats toggle nothing.
    const bool keyDown = m_keyDown;
    ungrab();
    grab();
    m_keyDown = keyDown;
}

bool X11GlobalHotkey::isKeyboardChange(const void* event, quint8 type) const
{
    if (type == XCB_MAPPING_NOTIFY)
        return true;
    if (m_xkbEvent == 0 || type != m_xkbEvent)
        return false;
    // The second byte says which keyboard event: 0 a new keyboard (another layout),
    // 1 a changed keymap. The rest (state changes) come with every modifier press.
    const quint8 xkbType = static_cast<const quint8*>(event)[1];
    return xkbType == 0 || xkbType == 1;
}

bool X11GlobalHotkey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_keycodes.isEmpty() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const quint8 type = event->response_type & 0x7f;

    if (isKeyboardChange(event, type)) {
        // The keyboard changed (another layout, xmodmap): the key may sit elsewhere now.
        // Qt reads the event too; grab anew once it has, once for a burst of changes.
        if (!m_regrabPending) {
            m_regrabPending = true;
            QTimer::singleShot(0, this, &X11GlobalHotkey::regrabAfterKeyboardChange);
        }
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    if (!m_keycodes.contains(key->detail))
        return false;
    const quint16 significant = 0xff & ~m_lockMasks; // modifier bits, without buttons
    if (type == XCB_KEY_RELEASE) {
        if (!m_keyDown)
            return false;
        m_keyDown = false;
        m_lastReleaseTime = key->time;
        return true;
    }
    if ((key->state & significant) != m_modifiers)
        return false;
    // A key held down repeats: as presses alone, or as release and press at the same
    // instant. One press is one toggle. Repeats follow each other within a fraction of
    // a second, so a press long after the last one counts even if its release was lost.
    const bool heldDown = m_keyDown && quint32(key->time - m_lastPressTime) < 1000;
    const bool repeat = heldDown || (m_lastReleaseTime != 0 && key->time == m_lastReleaseTime);
    m_keyDown = true;
    m_lastPressTime = key->time;
    if (!repeat)
        emit activated();
    return true;
}

} // namespace velmora
