/*
 * Turns each Secret Service request into a blocking D-Bus call and its answer into Qt values. The
 * constructor connects and opens a session, whose path then goes along with each secret read or
 * written. Requests pass through call(), which checks the answer's size, and those the service may
 * answer with a prompt go on to followPrompt(). Failures of either end up in _lastError, which a
 * later success does not clear, so it is worth reading only right after a failure.
 */
#include "SecretServiceClient.h"

#include "SecretServiceNames.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

#include <atomic>

namespace velmora {

namespace {

// The Secret structure of the API, (oayays): the session it is encoded for, the
// algorithm's parameters (none for "plain"), the value and its content type.
struct SecretStruct
{
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

// The order of the fields is the wire format, (oayays), and must stay the same here and in the
// reading operator below.
QDBusArgument& operator<<(QDBusArgument& argument, const SecretStruct& secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SecretStruct& secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

// Has to run before a value of these types is sent or read, since Qt cannot marshal a type it has
// no registration for. The static makes it happen once, also with clients made on several threads.
void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<SecretStruct>();
        qDBusRegisterMetaType<SecretServiceClient::Attributes>();
        return true;
    }();
    Q_UNUSED(registered);
}

// Complex values arrive as QDBusArgument, which the caller then reads as T.
template <class T> T demarshalled(const QVariant& value)
{
    // value<T>() on a QDBusArgument would not unpack it, so this case needs the cast; a value Qt
    // has already converted takes the line below.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<T>(value.value<QDBusArgument>());
    return value.value<T>();
}

// Qt hands back the existing connection for a name already in use, so two clients sharing one
// would also share its end. The counter gives velmora-keychain-1, velmora-keychain-2 and so on.
QString newConnectionName()
{
    static std::atomic<int> made{0};
    return QStringLiteral("velmora-keychain-%1").arg(++made);
}

} // namespace

// _connectionName is declared before _bus and so is ready when the connection is made from it;
// keep that order in the class.
SecretServiceClient::SecretServiceClient()
    : _connectionName(newConnectionName()),
      _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, _connectionName))
{
    registerTypes();
    if (!_bus.isConnected()) {
        _lastError = _bus.lastError();
        return;
    }
    // The algorithm's input must travel as a D-Bus variant, hence the QDBusVariant; a bare QString
    // would go out as a plain string and not match the signature. Of the two answers only the
    // second, the session's path, is kept.
    const auto opened = call(
        secretservice::servicePath, secretservice::serviceInterface, QStringLiteral("OpenSession"),
        {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))}, 2);
    // On failure _session keeps its empty path, which is what isOpen() tests.
    if (opened)
        _session = opened->at(1).value<QDBusObjectPath>();
}

SecretServiceClient::~SecretServiceClient()
{
    // Comes before the disconnect, as it needs the connection. Its answer changes nothing, so it
    // is ignored.
    if (isOpen())
        call(_session.path(), secretservice::sessionInterface, QStringLiteral("Close"), {}, 0);
    // Needed even when connecting failed, because Qt keeps the connection under its name until
    // told to drop it.
    QDBusConnection::disconnectFromBus(_connectionName);
}

std::optional<QList<QVariant>>
SecretServiceClient::call(const QString& path, const QString& interface, const QString& member,
                          const QList<QVariant>& arguments, qsizetype answers)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(secretservice::service, path, interface, member);
    message.setArguments(arguments);
    // A time-out comes back as an error message too, so it takes the same way out as an error from
    // the service.
    const QDBusMessage reply = _bus.call(message, QDBus::Block, callTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        _lastError = QDBusError(reply);
        return std::nullopt;
    }
    // Thanks to this check callers may use at(0) and at(1) without looking at the size. The types
    // are not checked: an argument that is no object path reads as an empty one.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != answers) {
        _lastError = QDBusError(QDBusError::InvalidSignature,
                                QStringLiteral("unexpected answer to %1").arg(member));
        return std::nullopt;
    }
    return reply.arguments();
}

// *result is written only when a real prompt completed, so callers can tell from an invalid
// QVariant that there was no prompt. A dismissal leaves _lastError as it was.
SecretServicePrompt::Outcome SecretServiceClient::followPrompt(const QDBusObjectPath& prompt,
                                                               QVariant* result)
{
    if (prompt.path().isEmpty() || prompt.path() == secretservice::noObject)
        return SecretServicePrompt::Outcome::Completed;
    SecretServicePrompt shown(_bus, prompt);
    const SecretServicePrompt::Outcome outcome = shown.perform(promptPatience);
    if (outcome == SecretServicePrompt::Outcome::Completed)
        *result = shown.result();
    else if (outcome == SecretServicePrompt::Outcome::Failed)
        _lastError = shown.error();
    return outcome;
}

std::optional<QDBusObjectPath> SecretServiceClient::createdObject(const QList<QVariant>& reply)
{
    QVariant prompted;
    switch (followPrompt(reply.at(1).value<QDBusObjectPath>(), &prompted)) {
    case SecretServicePrompt::Outcome::Completed:
        // An answer of (item, "/") had no prompt and gives its first part; with ("/", prompt) the
        // path arrives as the prompt's result.
        return prompted.isValid() ? prompted.value<QDBusObjectPath>()
                                  : reply.at(0).value<QDBusObjectPath>();
    case SecretServicePrompt::Outcome::Dismissed:
        // Not nullopt: callers tell a user who declined from a call that failed.
        return QDBusObjectPath(secretservice::noObject);
    case SecretServicePrompt::Outcome::Failed:
        break;
    }
    return std::nullopt;
}

std::optional<SecretServiceClient::Found>
SecretServiceClient::searchItems(const Attributes& attributes)
{
    const auto reply = call(secretservice::servicePath, secretservice::serviceInterface,
                            QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)}, 2);
    if (!reply)
        return std::nullopt;
    // The service lists unlocked items first and locked ones second, the order of Found's members.
    return Found{demarshalled<QList<QDBusObjectPath>>(reply->at(0)),
                 demarshalled<QList<QDBusObjectPath>>(reply->at(1))};
}

std::optional<QList<QDBusObjectPath>>
SecretServiceClient::unlock(const QList<QDBusObjectPath>& objects)
{
    const auto reply = call(secretservice::servicePath, secretservice::serviceInterface,
                            QStringLiteral("Unlock"), {QVariant::fromValue(objects)}, 2);
    if (!reply)
        return std::nullopt;
    // Holds what needed no prompt; the prompt's result adds the rest. For A and B, an answer of A
    // with a prompt that then unlocks B gives both.
    QList<QDBusObjectPath> unlocked = demarshalled<QList<QDBusObjectPath>>(reply->at(0));
    QVariant prompted;
    switch (followPrompt(reply->at(1).value<QDBusObjectPath>(), &prompted)) {
    case SecretServicePrompt::Outcome::Completed:
        if (prompted.isValid())
            unlocked += demarshalled<QList<QDBusObjectPath>>(prompted);
        return unlocked;
    case SecretServicePrompt::Outcome::Dismissed:
        // What was unlocked without the prompt still counts after a dismissal.
        return unlocked;
    case SecretServicePrompt::Outcome::Failed:
        break;
    }
    return std::nullopt;
}

std::optional<QByteArray> SecretServiceClient::secret(const QDBusObjectPath& item)
{
    // The session tells the service how to encode the secret it returns.
    const auto reply = call(item.path(), secretservice::itemInterface, QStringLiteral("GetSecret"),
                            {QVariant::fromValue(_session)}, 1);
    if (!reply)
        return std::nullopt;
    // In a plain session the value is the secret's own bytes. An empty secret gives an empty
    // array, unlike a failure, which gives nullopt.
    return demarshalled<SecretStruct>(reply->at(0)).value;
}

bool SecretServiceClient::setSecret(const QDBusObjectPath& item, const QByteArray& value)
{
    // The parameters stay empty because a plain session has none.
    const SecretStruct secret{_session, {}, value, QStringLiteral("text/plain")};
    return call(item.path(), secretservice::itemInterface, QStringLiteral("SetSecret"),
                {QVariant::fromValue(secret)}, 0)
        .has_value();
}

std::optional<QDBusObjectPath> SecretServiceClient::readAlias(const QString& alias)
{
    const auto reply = call(secretservice::servicePath, secretservice::serviceInterface,
                            QStringLiteral("ReadAlias"), {alias}, 1);
    if (!reply)
        return std::nullopt;
    return reply->at(0).value<QDBusObjectPath>();
}

std::optional<bool> SecretServiceClient::isLocked(const QDBusObjectPath& object,
                                                  const QString& interface)
{
    const auto reply = call(object.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                            QStringLiteral("Get"), {interface, QStringLiteral("Locked")}, 1);
    if (!reply)
        return std::nullopt;
    // Get wraps the property in a D-Bus variant, so it is unwrapped twice: from QVariant to
    // QDBusVariant, then to the value inside.
    return reply->at(0).value<QDBusVariant>().variant().toBool();
}

std::optional<QDBusObjectPath> SecretServiceClient::createCollection(const QString& label,
                                                                     const QString& alias)
{
    const QVariantMap properties{
        {QStringLiteral("org.freedesktop.Secret.Collection.Label"), label}};
    // With the alias sent along, a later readAlias() of the same name can find the new collection.
    const auto reply = call(secretservice::servicePath, secretservice::serviceInterface,
                            QStringLiteral("CreateCollection"), {properties, alias}, 2);
    return reply ? createdObject(*reply) : std::nullopt;
}

std::optional<QDBusObjectPath> SecretServiceClient::createItem(const QDBusObjectPath& collection,
                                                               const QString& label,
                                                               const Attributes& attributes,
                                                               const QByteArray& value)
{
    // Keys are full property names, interface included. The attributes go in as a registered map
    // type, to be sent as a map of strings.
    const QVariantMap properties{
        {QStringLiteral("org.freedesktop.Secret.Item.Label"), label},
        {QStringLiteral("org.freedesktop.Secret.Item.Attributes"), QVariant::fromValue(attributes)},
    };
    const SecretStruct secret{_session, {}, value, QStringLiteral("text/plain")};
    const bool replace = true;
    const auto reply =
        call(collection.path(), secretservice::collectionInterface, QStringLiteral("CreateItem"),
             {properties, QVariant::fromValue(secret), replace}, 2);
    return reply ? createdObject(*reply) : std::nullopt;
}

bool SecretServiceClient::deleteItem(const QDBusObjectPath& item)
{
    // Delete answers with a prompt alone, so the prompt is at index 0 here and not at 1 as in the
    // calls above.
    const auto reply =
        call(item.path(), secretservice::itemInterface, QStringLiteral("Delete"), {}, 1);
    if (!reply)
        return false;
    QVariant prompted;
    switch (followPrompt(reply->at(0).value<QDBusObjectPath>(), &prompted)) {
    case SecretServicePrompt::Outcome::Completed:
        return true;
    case SecretServicePrompt::Outcome::Dismissed:
        // A dismissal brings no error of its own; without this one the caller would report
        // whatever _lastError held before.
        _lastError = QDBusError(QDBusError::AccessDenied,
                                QStringLiteral("the keyring's prompt was dismissed"));
        return false;
    case SecretServicePrompt::Outcome::Failed:
        // followPrompt() has already set _lastError here.
        break;
    }
    return false;
}

} // namespace velmora
