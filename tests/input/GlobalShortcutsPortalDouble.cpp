/*
 * Plays the portal side of a D-Bus conversation: handleMessage recognises a call, notes it in the
 * lists guarded by _mutex, and hands the outcome to respond, which sends the method reply and then
 * a Response signal from the request path. Session and request paths are both built from the
 * caller's unique bus name plus a token out of its options, so the caller can work them out
 * beforehand. The accessors copy the lists under the same mutex, which lets a test read them from
 * another thread. press is independent of any call and sends its signal straight over bus().
 */
#include "GlobalShortcutsPortalDouble.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMutexLocker>

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// A map nested in a received message arrives as a still packed QDBusArgument and has to be
// streamed out; a plain QVariantMap takes the other branch. An absent argument is an invalid
// QVariant and gives an empty map.
QVariantMap optionsOf(const QVariant& argument)
{
    QVariantMap options;
    if (argument.canConvert<QDBusArgument>())
        argument.value<QDBusArgument>() >> options;
    else
        options = argument.toMap();
    return options;
}

// One entry of a(sa{sv}), the portal's list of shortcuts.
struct ShortcutEntry
{
    QString id;
    QVariantMap properties;
};

// QtDBus derives the type's signature from what this operator writes, so string then map yields
// (sa{sv}). The reading operator below must keep the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutEntry& entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutEntry& entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

// Turns ":1.42" into "1_42": the leading colon goes and dots become underscores, because an object
// path element may hold just letters, digits and underscores.
QString senderPart(const QString& uniqueName)
{
    QString sender = uniqueName;
    return sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
}

} // namespace

Q_DECLARE_METATYPE(ShortcutEntry)

GlobalShortcutsPortalDouble::GlobalShortcutsPortalDouble()
    : GlobalShortcutsPortalDouble(Behaviour())
{
}

GlobalShortcutsPortalDouble::GlobalShortcutsPortalDouble(Behaviour behaviour)
    : _behaviour(behaviour)
{
    // Without these registrations QtDBus can't marshal the list of entries put into the bind
    // results. An array's signature is built from its element's, so both types are needed.
    qDBusRegisterMetaType<ShortcutEntry>();
    qDBusRegisterMetaType<QList<ShortcutEntry>>();
}

GlobalShortcutsPortalDouble::~GlobalShortcutsPortalDouble()
{
    // Done here while the mutex, the lists and this class's handleMessage still exist; in the base
    // destructor they would already be gone.
    unpublish();
}

QList<GlobalShortcutsPortalDouble::Bound> GlobalShortcutsPortalDouble::bound() const
{
    QMutexLocker lock(&_mutex);
    return _bound;
}

QStringList GlobalShortcutsPortalDouble::sessions() const
{
    QMutexLocker lock(&_mutex);
    return _sessions;
}

QStringList GlobalShortcutsPortalDouble::closedSessions() const
{
    QMutexLocker lock(&_mutex);
    return _closed;
}

void GlobalShortcutsPortalDouble::press(const QString& session, const QString& id)
{
    QDBusMessage activated =
        QDBusMessage::createSignal(portalPath, shortcutsInterface, QStringLiteral("Activated"));
    // The wrapped types fix the signature as (o, s, t, a{sv}). A bare QString or int would go out
    // as s or i and no longer match the signal's declared arguments.
    activated << QVariant::fromValue(QDBusObjectPath(session)) << id
              << QVariant::fromValue(qulonglong(1234)) << QVariantMap();
    bus().send(activated);
}

void GlobalShortcutsPortalDouble::respond(const QDBusMessage& call,
                                          const QDBusConnection& connection, uint response,
                                          const QVariantMap& results, const QString& handleToken)
{
    // For an incoming call, service() is the sender's unique name. Sender ":1.42" with token "abc"
    // gives /org/freedesktop/portal/desktop/request/1_42/abc.
    const QString request = portalPath + QStringLiteral("/request/") + senderPart(call.service()) +
                            QLatin1Char('/') + handleToken;
    // The reply goes before the signal on the same connection, so the caller learns the request
    // path before the Response arrives from it.
    connection.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QDBusMessage signal = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << response << results;
    connection.send(signal);
}

bool GlobalShortcutsPortalDouble::handleMessage(const QDBusMessage& message,
                                                const QDBusConnection& connection)
{
    const QString member = message.member();
    const QList<QVariant> arguments = message.arguments();

    // Properties.Get returns a variant, hence the uint wrapped in QDBusVariant. value(0) and
    // value(1) give an invalid QVariant when arguments are missing, so a short call simply fails
    // the match.
    if (message.interface() == QStringLiteral("org.freedesktop.DBus.Properties") &&
        member == QStringLiteral("Get") && arguments.value(0).toString() == shortcutsInterface &&
        arguments.value(1).toString() == QStringLiteral("version"))
        return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));

    if (message.interface() == QStringLiteral("org.freedesktop.portal.Session") &&
        member == QStringLiteral("Close")) {
        QMutexLocker lock(&_mutex);
        // The path is noted without checking it against _sessions, and closing twice adds it
        // twice.
        _closed << message.path();
        return connection.send(message.createReply());
    }

    if (message.interface() != shortcutsInterface)
        return false;

    if (member == QStringLiteral("CreateSession")) {
        const QVariantMap options = optionsOf(arguments.value(0));
        const QString session = portalPath + QStringLiteral("/session/") +
                                senderPart(message.service()) + QLatin1Char('/') +
                                options.value(QStringLiteral("session_handle_token")).toString();
        {
            // The session is recorded whatever sessionResponse says, so a cancelled one appears in
            // sessions() too. The inner scope releases the mutex before anything is sent.
            QMutexLocker lock(&_mutex);
            _sessions << session;
        }
        respond(message, connection, _behaviour.sessionResponse,
                {{QStringLiteral("session_handle"), session}},
                options.value(QStringLiteral("handle_token")).toString());
        return true;
    }

    if (member == QStringLiteral("BindShortcuts")) {
        const QString session = arguments.value(0).value<QDBusObjectPath>().path();
        QList<ShortcutEntry> asked;
        arguments.value(1).value<QDBusArgument>() >> asked;
        QList<ShortcutEntry> answered;
        {
            QMutexLocker lock(&_mutex);
            // Requests are recorded even when the answer will be a refusal or an empty list. The
            // preferred trigger is echoed back as the description, so "CTRL+ALT+t" returns
            // unchanged.
            for (const ShortcutEntry& entry : std::as_const(asked)) {
                _bound << Bound{session, entry.id, entry.properties};
                answered << ShortcutEntry{
                    entry.id,
                    {{QStringLiteral("trigger_description"),
                      entry.properties.value(QStringLiteral("preferred_trigger"))}}};
            }
        }
        // The "shortcuts" key stays in the results, with an empty list as its value.
        if (!_behaviour.listBoundShortcut)
            answered.clear();
        respond(message, connection, _behaviour.bindResponse,
                {{QStringLiteral("shortcuts"), QVariant::fromValue(answered)}},
                optionsOf(arguments.value(3)).value(QStringLiteral("handle_token")).toString());
        return true;
    }
    return false;
}
