#include "PortalGlobalHotkey.h"

#include "KeySymbolTable.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QRandomGenerator>

#include <algorithm>

namespace velmora {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
constexpr int callTimeoutMs = 5000;

// One entry of the a(sa{sv}) list BindShortcuts takes.
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace velmora

Q_DECLARE_METATYPE(velmora::PortalShortcut)

namespace velmora {

const QString PortalGlobalHotkey::shortcutId = QStringLiteral("toggle-clock");

PortalGlobalHotkey::PortalGlobalHotkey(const QDBusConnection& bus, QObject* parent)
    : GlobalHotkey(parent), _bus(bus)
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // QtDBus refuses a slot taking an object path until the type is registered by hand.
    qRegisterMetaType<QDBusObjectPath>();
    _bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                 SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

PortalGlobalHotkey::~PortalGlobalHotkey()
{
    unregisterShortcut();
    _bus.disconnect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"),
                    this, SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

bool PortalGlobalHotkey::isAvailable(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << shortcutsInterface << QStringLiteral("version");
    const QDBusReply<QDBusVariant> version = bus.call(get, QDBus::Block, callTimeoutMs);
    return version.isValid() && version.value().variant().toUInt() >= 1;
}

QString PortalGlobalHotkey::triggerFor(const KeyboardShortcut& shortcut)
{
    const std::optional<KeySymbolTable::Symbol> symbol = KeySymbolTable::forQtKey(shortcut.key());
    if (!symbol || symbol->name.isEmpty())
        return QString();
    QStringList parts;
    if (shortcut.modifiers() & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (shortcut.modifiers() & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (shortcut.modifiers() & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (shortcut.modifiers() & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    parts << symbol->name;
    return parts.join(QLatin1Char('+'));
}

QString PortalGlobalHotkey::backendName() const
{
    return QStringLiteral("desktop portal");
}

bool PortalGlobalHotkey::registerShortcut(const KeyboardShortcut& shortcut)
{
    if (!beginRegistration(shortcut))
        return false;
    if (triggerFor(shortcut).isEmpty())
        return failUnusableKey();
    setState(State::Pending);
    return startRequest(Step::CreatingSession, QStringLiteral("CreateSession"), {},
                        {{QStringLiteral("session_handle_token"), newToken()}});
}

void PortalGlobalHotkey::unregisterShortcut()
{
    stopListening();
    if (!_session.isEmpty()) {
        // Closing the session releases the shortcut in the desktop.
        _bus.call(QDBusMessage::createMethodCall(portalService, _session, sessionInterface,
                                                 QStringLiteral("Close")),
                  QDBus::NoBlock);
        _session.clear();
    }
    setShortcut(KeyboardShortcut());
    setState(State::Unregistered);
}

bool PortalGlobalHotkey::startRequest(Step step, const QString& method, QVariantList arguments,
                                      QVariantMap options)
{
    // Listen before asking: the Response may come right after the method's reply.
    const QString token = newToken();
    options.insert(QStringLiteral("handle_token"), token);
    _step = step;
    _requestPath = requestPathFor(token);
    _bus.connect(portalService, _requestPath, requestInterface, QStringLiteral("Response"), this,
                 SLOT(onResponse(uint, QVariantMap, QDBusMessage)));

    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    arguments << options;
    call.setArguments(arguments);
    const QDBusReply<QDBusObjectPath> handle = _bus.call(call, QDBus::Block, callTimeoutMs);
    if (!handle.isValid()) {
        stopListening();
        return fail(
            tr("The desktop portal refused the shortcut: %1").arg(handle.error().message()));
    }
    if (handle.value().path() != _requestPath) {
        // Portals before 0.9 chose the request path themselves.
        _bus.disconnect(portalService, _requestPath, requestInterface, QStringLiteral("Response"),
                        this, SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
        _requestPath = handle.value().path();
        _bus.connect(portalService, _requestPath, requestInterface, QStringLiteral("Response"),
                     this, SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
    }
    return true;
}

void PortalGlobalHotkey::stopListening()
{
    if (!_requestPath.isEmpty())
        _bus.disconnect(portalService, _requestPath, requestInterface, QStringLiteral("Response"),
                        this, SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
    _requestPath.clear();
    _step = Step::None;
}

void PortalGlobalHotkey::onResponse(uint response, const QVariantMap& results,
                                    const QDBusMessage& message)
{
    if (message.path() != _requestPath)
        return;
    const Step step = _step;
    stopListening();
    if (response != 0) {
        // 1: the user cancelled; 2: anything else.
        fail(response == 1 ? tr("The shortcut was declined in the desktop's dialog.")
                           : tr("The desktop portal could not register the shortcut."));
        return;
    }
    if (step == Step::CreatingSession) {
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        // Named a string in the portal's description; some desktops send an object path.
        _session = handle.metaType() == QMetaType::fromType<QDBusObjectPath>()
                       ? handle.value<QDBusObjectPath>().path()
                       : handle.toString();
        if (_session.isEmpty()) {
            fail(tr("The desktop portal gave no shortcut session."));
            return;
        }
        bindShortcut();
        return;
    }
    if (step == Step::Binding) {
        // The desktop lists what it bound; without our id it bound nothing.
        QList<PortalShortcut> bound;
        const QVariant list = results.value(QStringLiteral("shortcuts"));
        if (list.canConvert<QDBusArgument>())
            list.value<QDBusArgument>() >> bound;
        const bool ours = std::any_of(bound.cbegin(), bound.cend(),
                                      [](const PortalShortcut& s) { return s.id == shortcutId; });
        if (!ours) {
            fail(tr("The desktop did not bind the shortcut."));
            return;
        }
        setState(State::Registered);
    }
}

void PortalGlobalHotkey::bindShortcut()
{
    const PortalShortcut shortcut{
        shortcutId,
        {{QStringLiteral("description"), tr("Start or stop the clock")},
         {QStringLiteral("preferred_trigger"), triggerFor(this->shortcut())}}};
    startRequest(Step::Binding, QStringLiteral("BindShortcuts"),
                 {QVariant::fromValue(QDBusObjectPath(_session)),
                  QVariant::fromValue(QList<PortalShortcut>{shortcut}), QString()},
                 {});
}

void PortalGlobalHotkey::onActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                     const QVariantMap&)
{
    if (state() == State::Registered && session.path() == _session && id == shortcutId)
        emit activated();
}

QString PortalGlobalHotkey::requestPathFor(const QString& token) const
{
    // /org/freedesktop/portal/desktop/request/SENDER/TOKEN, SENDER being the unique
    // name without the colon and with dots as underscores.
    QString sender = _bus.baseService();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

QString PortalGlobalHotkey::newToken()
{
    return QStringLiteral("velmora%1_%2")
        .arg(++_tokens)
        .arg(QRandomGenerator::global()->generate());
}

} // namespace velmora
